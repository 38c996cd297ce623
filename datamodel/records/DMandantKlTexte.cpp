/*
 * Keeps texts of any length as segment rows below a master record and holds them in memory while
 * the record is worked on. Setting a text changes only the memory; the segments are written in
 * AfterChange, once the master row itself has been changed. Text heads track their text by the id
 * it belongs to, foreign-language texts use a TSegmentTextCache, and both drop it in
 * BeforeStateChange. The foreign-language part also finds and deletes the texts of one master row,
 * where several kinds of text can belong to the same table.
 */
#include "datamodel/records/DMandantKlTexte.h"

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlNotiz.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

// Reads all segments of the master as one block of bytes and cuts off the padding. If the stream
// delivers "Text" followed by NULs, the first NUL is at 4 and left(4) remains.
QString SegmentTextLesen(TRecord& master, TDataSegmentClass cls)
{
    TMultiRecStream s(&master, cls, false);
    QByteArray bytes(s.GetSize(), '\0');
    s.Read(bytes.data(), int(bytes.size()));
    // Windows-1252 text holds no NUL: the first one starts the padding of the last segment.
    const qsizetype used = bytes.indexOf('\0');
    // Without any NUL the text fills its segments exactly and is taken whole; no segments give an
    // empty text.
    return AnsiToStr(used < 0 ? bytes : bytes.left(used));
}

void SegmentTextSchreiben(TRecord& master, TDataSegmentClass cls, const QString& text)
{
    // The stream starts empty instead of from the stored rows, so nothing of an earlier, longer
    // text can remain behind the new bytes.
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, cls, false));
    const QByteArray bytes = StrToAnsi(text);
    s->Write(bytes.constData(), int(bytes.size()));
    s->Save();
}

QString TSegmentTextCache::Lesen(TRecord& master, TDataSegmentClass cls, bool gespeichert, bool merkeGelesen)
{
    // A held text wins over the stored one, so a text just set is seen before it has been saved.
    if (fGehalten)
        return fText;
    // A new row has no segments yet: nothing to read, nothing to hold.
    fText = gespeichert ? SegmentTextLesen(master, cls) : QString();
    // Without merkeGelesen the text is returned but not held: the next call reads again, and
    // Speichern writes nothing. A held text is written by Speichern whether it was set or merely
    // read.
    fGehalten = gespeichert && merkeGelesen;
    return fText;
}

void TSegmentTextCache::Setzen(const QString& text)
{
    // An empty text is held like any other, so it replaces the stored one when the master is
    // saved.
    fText = text;
    fGehalten = true;
}

void TSegmentTextCache::Speichern(TRecord& master, TDataSegmentClass cls)
{
    // A text neither set nor held from reading is unknown here; writing fText then would overwrite
    // the stored segments with an empty text.
    if (fGehalten)
        SegmentTextSchreiben(master, cls, fText);
}

void TSegmentTextCache::Vergessen()
{
    fText.clear();
    fGehalten = false;
}

// ---------------------------------------------------------------- segment rows

TArtikel* TArtikelZusatztext::LArtikel() { return RecToOne<TArtikel>(this, rArtikelZusatztextArtikel, fArtikel_ID); }

TFremdsprachenText* TFremdsprachenVarText::LFremdsprachenText()
{
    return RecToOne<TFremdsprachenText>(this, rFremdsprachenVarTextFremdsprachenText, fFSText_ID);
}

TTextkopf* TTextsegment::LTextkopf() { return RecToOne<TTextkopf>(this, rTextsegmentTextkopf, fTextkopf_ID); }

// ---------------------------------------------------------------- text heads

void TTextkopf::CacheVergessen()
{
    // -1 means that no text is known, which AfterChange relies on. It differs from 0, the id of a
    // new row whose text may well be known.
    fCacheID = -1;
    fCacheText.clear();
}

void TTextkopf::Init()
{
    TBaseTextkopf::Init();
    fCacheText.clear();
    // The empty text now counts as the known text of this id, so LText returns it without reading
    // segments.
    fCacheID = fID;
}

QString TTextkopf::LText()
{
    // The cached text is valid only for the id it was read or set under. Moving from head 17 to 18
    // makes the ids differ and causes a read; for id 0 nothing is read and the text is empty.
    if (fCacheID != fID) {
        CacheVergessen();
        if (fID != 0) {
            fCacheText = SegmentTextLesen(*this, TTextsegment::StaticClass());
            fCacheID = fID;
        }
    }
    return fCacheText;
}

void TTextkopf::SText(const QString& text)
{
    fCacheText = text;
    // Marking the text with the current id keeps LText from replacing it with the stored one.
    fCacheID = fID;
}

QString TTextkopf::LText_Unf() { return RTFToPlain(StrToAnsi(LText())); }

void TTextkopf::SText_Unf(const QString& text) { SText(AnsiToStr(PlainToRTF(text))); }

TNotiz* TTextkopf::LNotiz()
{
    return RecRangeOfKey<TNotiz>(this, rTextkopfNotiz, fID, [](int8_t& no, TKeyBuffer& key) { TNotiz::MakeKeyRTextkopf(no, key, 0); });
}

TTextsegment* TTextkopf::LTextsegmente()
{
    return RecToMany<TTextsegment>(this, rTextkopfTextsegmente, fID, &TTextsegment::SetKeyRTextkopf);
}

TTextsegment* TTextkopf::LTextsegmente_Segment()
{
    // Uses the same relation slot as LTextsegmente, but an index that includes the segment number,
    // so the rows come in segment order.
    return RecRangeOfKey<TTextsegment>(this, rTextkopfTextsegmente, fID, [](int8_t& no, TKeyBuffer& key) {
        TTextsegment::MakeKeyTextkopfIDSegment(no, key, 0, 0);
    });
}

void TTextkopf::InitAfterCopy()
{
    // Called for its side effect: the text must be loaded while fID still names the source. From
    // head 17 it is cached under 17; then both ids become 0, so the copy still finds the text and
    // AfterChange writes it to the copy's own segments.
    LText();
    fID = 0;
    fCacheID = 0;
}

void TTextkopf::AssignTo(TPersistent* dest)
{
    TBaseTextkopf::AssignTo(dest);
    // The cache is taken over with its id, so a source that has not loaded its text passes on -1,
    // and the target reads for itself when asked.
    if (auto* ziel = dynamic_cast<TTextkopf*>(dest)) {
        ziel->fCacheID = fCacheID;
        ziel->fCacheText = fCacheText;
    }
}

void TTextkopf::AfterGet(int16_t status)
{
    TBaseTextkopf::AfterGet(status);
    // Another row has been read into this record. Its predecessor's text must go, because
    // AfterChange tests only for -1 and would write it to the new row. Reading the same row again
    // keeps the cached text.
    if (fCacheID != fID)
        CacheVergessen();
}

void TTextkopf::AfterChange()
{
    TBaseTextkopf::AfterChange();
    // The test is deliberately not fCacheID == fID: a text set on a new row is marked 0, while the
    // row may have its own id by now. With -1 the stored segments are left alone.
    if (fCacheID != -1)
        SegmentTextSchreiben(*this, TTextsegment::StaticClass(), fCacheText);
}

void TTextkopf::BeforeStateChange()
{
    TBaseTextkopf::BeforeStateChange();
    CacheVergessen();
}

QString TTextkopf::IdText()
{
    if (!LRef_Info().isEmpty())
        return GetTable()->fName + QStringLiteral(": ") + LRef_Info();
    return TBaseTextkopf::IdText();
}

TSprache* TRechnungText::LSprache() { return RecToOne<TSprache>(this, rRechnungTextSprache, fSprache_ID); }

// ---------------------------------------------------------------- foreign-language texts

int FremdtextTabelle(TFremdsprachentextArt art)
{
    // Maps each kind of text to one kind that represents its master table. The article's short
    // name and its additional text both give fsArtikelBezeichnung, so equal results mean the same
    // table. A new kind for a table already listed needs a case here, or DeleteAll will pass over
    // it.
    switch (art) {
    case fsMengeneinheitKurzbez:
        return fsMengeneinheitBez;
    case fsArtikelKurzBez:
    case fsArtikelBezeichnung2:
    case fsArtikelZusatztext:
        return fsArtikelBezeichnung;
    case fsSachkontoKurzBez:
        return fsSachkontoBezeichnung;
    default:
        return art;
    }
}

TDDEnum* TFremdsprachenText::LArt() { return RecEnumRel(this, rFremdsprachenTextArt, fArt_ID); }
void TFremdsprachenText::SArt(TDDEnum* value) { fArt_ID = value ? value->d.Id : -1; }

TSprache* TFremdsprachenText::LSprache() { return RecToOne<TSprache>(this, rFremdsprachenTextSprache, fSprache_ID); }

void TFremdsprachenText::SSprache(TBaseSprache* value)
{
    // The language code is copied because DeleteAll searches by it; a row with only a new
    // fSprache_ID would still be found under the old language.
    fSprache_ID = value ? value->fID : 0;
    SSprache_Sprache(value ? value->LSprache() : QString());
}

// Tab_ID carries no referential check: a removed master row reads as none.
#define FREMDTEXT_STAMM(Name, Rel)                                                                     \
    Rel* TFremdsprachenText::L##Name() { return RecToOne<Rel>(this, rFremdsprachenText##Name, fTab_ID, true); }
// All seven relations read the same fTab_ID, and the number alone does not tell the table: 12 may
// be found as an article and as a country. Only the relation that fits the row's kind is
// meaningful.
FREMDTEXT_STAMM(Zahlungsbedingung, TBaseZahlungsbedingung)
FREMDTEXT_STAMM(Lieferbedingung, TBaseLieferbedingung)
FREMDTEXT_STAMM(Versandart, TBaseVersandart)
FREMDTEXT_STAMM(Nation, TBaseNation)
FREMDTEXT_STAMM(Artikel, TArtikel)
FREMDTEXT_STAMM(Mengeneinheit, TBaseMengeneinheit)
FREMDTEXT_STAMM(Sachkonto, TSachkonto)
#undef FREMDTEXT_STAMM

TFremdsprachenVarText* TFremdsprachenText::LFremdsprachenVarText_FremdsprachenText()
{
    return RecToMany<TFremdsprachenVarText>(this, rFremdsprachenTextFremdsprachenVarText_FremdsprachenText, fID,
                                            &TFremdsprachenVarText::SetKeyRFremdsprachenText);
}

TFremdsprachenVarText* TFremdsprachenText::LFremdsprachenVarText_FremdsprachenText_Segment()
{
    return RecRangeOfKey<TFremdsprachenVarText>(this, rFremdsprachenTextFremdsprachenVarText_FremdsprachenText, fID,
                                                [](int8_t& no, TKeyBuffer& key) {
                                                    TFremdsprachenVarText::MakeKeyFSTextIDSegment(no, key, 0, 0);
                                                });
}

QString TFremdsprachenText::GetVarText()
{
    // The text read is held, so repeated calls read the segments once, and a later AfterChange
    // writes it again. A row with id 0 gives an empty text that is not held.
    return FVarText.Lesen(*this, TFremdsprachenVarText::StaticClass(), fID != 0, true);
}

void TFremdsprachenText::SetVarText(const QString& text) { FVarText.Setzen(text); }

QString TFremdsprachenText::GetVarText_Unf() { return RTFToPlain(StrToAnsi(GetVarText())); }

QString TFremdsprachenText::GetBezeichnungInSprache(const QString& bezeichnung, TBaseSprache* anzeigeSprache,
                                                    int32_t tabId, TFremdsprachentextArt art)
{
    if (!anzeigeSprache)
        return bezeichnung;
    // The client's own language needs no translation, as the name is already in it. Without a
    // client or without its language, the lookup below is made.
    const std::optional<TSpracheDaten> eigene = mandantInland ? mandantInland->Sprache() : std::nullopt;
    if (eigene && eigene->Sprache == anzeigeSprache->LSprache())
        return bezeichnung;
    return GeoFremdtextInSprache(art, tabId, anzeigeSprache, bezeichnung);
}

void TFremdsprachenText::DeleteAll(int32_t tabId, const QString& sprache, TFremdsprachentextArt art)
{
    const int tabelle = FremdtextTabelle(art);
    // The base class is used on purpose: removing through TFremdsprachenText would run its
    // AfterRemove, which calls DeleteAll again for each row.
    TBaseFremdsprachenText ft;
    TMkPB* pb = ft.GetPB();
    pb->SetStatusFilter({4, 9});
    // The empty language code is the lowest one; the kind goes last in this index.
    ft.SetKeyTabIDSpracheSpracheArt(tabId, sprache, TFremdsprachentextArt(0));
    // The walk ends at the first row of another number or, if a language is given, of another
    // language. With an empty language it covers all languages of the number.
    for (pb->Get(9); pb->status() == 0 && ft.fTab_ID == tabId && (sprache.isEmpty() || ft.LSprache_Sprache() == sprache);
         pb->Next()) {
        // An article and a country may share the number 12; comparing the representing kinds
        // removes only the rows of the table meant.
        if (FremdtextTabelle(ft.LArt_Nr()) == tabelle)
            pb->Remove();
    }
}

void TFremdsprachenText::AssignTo(TPersistent* dest)
{
    TBaseFremdsprachenText::AssignTo(dest);
    // Going through GetVarText loads a stored text first, and setting it marks it as held, so the
    // target writes it to its own segments when it is saved.
    if (auto* ziel = dynamic_cast<TFremdsprachenText*>(dest))
        ziel->SetVarText(GetVarText());
}

bool TFremdsprachenText::Equals(TRecord* compRec)
{
    auto* other = dynamic_cast<TFremdsprachenText*>(compRec);
    // The texts are compared last, so the segments are read only if the other fields are equal.
    return TBaseFremdsprachenText::Equals(compRec) && other && GetVarText() == other->GetVarText();
}

void TFremdsprachenText::AfterChange()
{
    TBaseFremdsprachenText::AfterChange();
    FVarText.Speichern(*this, TFremdsprachenVarText::StaticClass());
}

void TFremdsprachenText::BeforeStateChange()
{
    FVarText.Vergessen();
    TBaseFremdsprachenText::BeforeStateChange();
}

void TFremdsprachenText::AfterRemove(int16_t status)
{
    TBaseFremdsprachenText::AfterRemove(status);
    // The other kinds of the same master row in this language go with it; rows of other tables
    // that share the number are not touched.
    if (status == 0)
        DeleteAll(fTab_ID, LSprache_Sprache(), LArt_Nr());
}

QString TFremdsprachenText::IdText()
{
    // The last argument lets a language that no longer exists read as none; the row is then
    // described by the base class.
    TSprache* sprache = fSprache_ID != 0 ? RecToOne<TSprache>(this, rFremdsprachenTextSprache, fSprache_ID, true) : nullptr;
    if (!sprache)
        return TBaseFremdsprachenText::IdText();
    TDDEnum* art = LArt();
    return QStringLiteral("Text für %1 in '%2'").arg(art ? art->GetText() : QString(), sprache->LBezeichnung());
}

TDDEnum* TMahnungText::LMahntext_Art() { return RecEnumRel(this, rMahnungTextMahntext_Art, fMahntext_Art_ID); }
void TMahnungText::SMahntext_Art(TDDEnum* value) { fMahntext_Art_ID = value ? value->d.Id : -1; }
TMahnart* TMahnungText::LMahnart() { return RecToOne<TMahnart>(this, rMahnungTextMahnart, fMahnart_ID); }
TSprache* TMahnungText::LSprache() { return RecToOne<TSprache>(this, rMahnungTextSprache, fSprache_ID); }

void TMahnungText::SSprache(TBaseSprache* value)
{
    // As with the foreign-language texts, id and language code are kept in step here.
    fSprache_ID = value ? value->fID : 0;
    SSprache_Code(value ? value->LSprache() : QString());
}

QK_DEFINE_CLASS_EX(TArtikelZusatztext, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TArtikelZusatztext, Artikel, TArtikel)});
})
QK_DEFINE_CLASS_EX(TFremdsprachenVarText, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TFremdsprachenVarText, FremdsprachenText, TFremdsprachenText)});
})
QK_DEFINE_CLASS_EX(TTextsegment, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_LIST(TTextsegment, Textkopf, TTextkopf)});
})
QK_DEFINE_CLASS_EX(TTextkopf, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TTextkopf, Notiz, TNotiz),
        QK_PP_LIST(TTextkopf, Textsegmente, TTextsegment),
        QK_PP_LIST(TTextkopf, Textsegmente_Segment, TTextsegment),
    });
})
QK_DEFINE_CLASS_EX(TRechnungText, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_REF(TRechnungText, Sprache, TSprache, fSprache_ID)});
})
QK_DEFINE_CLASS_EX(TFremdsprachenText, "DMandantKl", [](auto& m) {
    // Art and Sprache name their setters explicitly, so that writing by property path stores -1
    // for no kind and copies the language code. The master names all point to fTab_ID.
    RecSetPseudoProps(m, {
        {"Art", RecPPType<TDDEnum>(), QK_GETOBJ(TFremdsprachenText, LArt), QK_SETOBJ(TFremdsprachenText, TDDEnum, SArt)},
        {"Sprache", RecPPType<TSprache>(), QK_GETOBJ(TFremdsprachenText, LSprache),
         QK_SETOBJ(TFremdsprachenText, TBaseSprache, SSprache)},
        QK_PP_REF(TFremdsprachenText, Zahlungsbedingung, TBaseZahlungsbedingung, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Lieferbedingung, TBaseLieferbedingung, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Versandart, TBaseVersandart, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Nation, TBaseNation, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Artikel, TArtikel, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Mengeneinheit, TBaseMengeneinheit, fTab_ID),
        QK_PP_REF(TFremdsprachenText, Sachkonto, TSachkonto, fTab_ID),
        QK_PP_LIST(TFremdsprachenText, FremdsprachenVarText_FremdsprachenText, TFremdsprachenVarText),
        QK_PP_LIST(TFremdsprachenText, FremdsprachenVarText_FremdsprachenText_Segment, TFremdsprachenVarText),
    });
})
QK_DEFINE_CLASS_EX(TMahnungText, "DMandantKl", [](auto& m) {
    // Sprache is written through SSprache here too, so the copied code follows the id.
    RecSetPseudoProps(m, {
        {"Mahntext_Art", RecPPType<TDDEnum>(), QK_GETOBJ(TMahnungText, LMahntext_Art),
         QK_SETOBJ(TMahnungText, TDDEnum, SMahntext_Art)},
        QK_PP_REF(TMahnungText, Mahnart, TMahnart, fMahnart_ID),
        {"Sprache", RecPPType<TSprache>(), QK_GETOBJ(TMahnungText, LSprache), QK_SETOBJ(TMahnungText, TBaseSprache, SSprache)},
    });
})
