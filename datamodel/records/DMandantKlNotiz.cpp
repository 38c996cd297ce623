/*
 * Keeps a note and its text in step, although the text lives in a separate text head with
 * segments. LText loads head and text on first use and SText changes them in memory. Storing the
 * note writes the text: a new head goes in before the note's row, a stored head is rewritten after
 * it. DBStateNotify remembers the values last read or written, and BeforeChange compares against
 * them to decide whether the editing user is stamped.
 */
#include "datamodel/records/DMandantKlNotiz.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

// The logged-in user's system user id; 0 without a log-in.
int32_t NotizBenutzerID()
{
    return FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->fID : 0;
}

} // namespace

TNotiz::TNotiz() = default;
TNotiz::~TNotiz() = default;

TAdresse* TNotiz::LAdresse() { return RecToOne<TAdresse>(this, rNotizAdresse, fAdresse_ID); }

void TNotiz::SAdresse(TBaseAdresse* value)
{
    fAdresse_ID = value ? value->fID : 0;
    SAdresse_Matchcode(value ? value->LMatchcode() : QString());
}

TDDEnum* TNotiz::LNotizart() { return RecEnumRel(this, rNotizNotizart, fNotizart_ID); }
void TNotiz::SNotizart(TDDEnum* value) { fNotizart_ID = value ? value->d.Id : -1; }

// Drops the loaded head and text, so the next LText reads from the newly linked head.
void TNotiz::STextkopf(TBaseTextkopf* value)
{
    fTextkopf_ID = value ? int32_t(value->fID) : 0;
    FTextkopf.reset();
    fText.clear();
}

void TNotiz::TextkopfLaden()
{
    FTextkopf = std::make_unique<TBaseTextkopf>();
    FTextkopf->SetKeyID(fTextkopf_ID);
    FTextkopf->GetPB()->Curr();
    fText = SegmentTextLesen(*FTextkopf, TBaseTextsegment::StaticClass());
}

QString TNotiz::LText()
{
    if (!FTextkopf) {
        if (fTextkopf_ID == 0)
            return QString();
        TextkopfLaden();
    }
    return fText;
}

// A linked head is loaded before the text is replaced, so storing rewrites that head instead of
// adding a second one. Without a link a new head with id 0 is started.
void TNotiz::SText(const QString& text)
{
    if (!FTextkopf) {
        if (fTextkopf_ID != 0)
            TextkopfLaden();
        else {
            FTextkopf = std::make_unique<TBaseTextkopf>();
            FTextkopf->Init();
        }
    }
    fText = text;
}

QString TNotiz::LText_Unf() { return RTFToPlain(StrToAnsi(LText())); }

void TNotiz::SText_Unf(const QString& text) { SText(AnsiToStr(PlainToRTF(text))); }

QString TNotiz::IdText()
{
    return QStringLiteral("Notiz '%1' für %2").arg(LBezeichnung(), fAdresse_ID != 0 ? LAdresse_Matchcode() : QString());
}

// The text is not part of the row the base class compares, so a loaded head on either side rules
// out equality.
bool TNotiz::Equals(TRecord* compRec)
{
    auto* other = dynamic_cast<TNotiz*>(compRec);
    return TBaseNotiz::Equals(compRec) && !FTextkopf && !(other && other->FTextkopf);
}

void TNotiz::AssignTo(TPersistent* dest)
{
    TBaseNotiz::AssignTo(dest);
    if (auto* ziel = dynamic_cast<TNotiz*>(dest))
        ziel->SText(LText());
}

void TNotiz::BeforeChange()
{
    TBaseNotiz::BeforeChange();
    const bool geaendert = fAdresse_ID != fLetzteAdresse_ID || fNotizart_ID != fLetzteNotizart || fCode != fLetzterCode
                           || LDatum() != fLetztesDatum || LLoeschdatum() != fLetzteLoeschdatum
                           || LWiedervorlage() != fLetzteWiedervorlage || bool(fDruck_KZ) != fLetztesDruck_KZ
                           || LBezeichnung() != fLetzteBezeichnung || LText() != fLetzterText
                           || fBearbeiter_ID != fLetzterBearbeiter_ID;
    // LText in the comparison loads a linked text if it was not loaded yet.
    if (geaendert)
        fBenutzer_ID = NotizBenutzerID();
}

// The head goes in first because its id is needed for the link in fTextkopf_ID.
void TNotiz::TextkopfEinfuegen()
{
    FTextkopf->GetPB()->Insert();
    SegmentTextSchreiben(*FTextkopf, TBaseTextsegment::StaticClass(), fText);
    fTextkopf_ID = FTextkopf->fID;
}

bool TNotiz::BeforeInsert()
{
    const bool weiter = TBaseNotiz::BeforeInsert();
    fErstellt_von_ID = NotizBenutzerID();
    // Stored before the note's row, so that the row already carries the head's id.
    if (FTextkopf)
        TextkopfEinfuegen();
    return weiter;
}

bool TNotiz::BeforeUpdate()
{
    const bool weiter = TBaseNotiz::BeforeUpdate();
    // Id 0 marks a head that was begun in SText and has not been stored.
    if (FTextkopf && FTextkopf->fID == 0) {
        if (fTextkopf_ID != 0) {
            // Another writer linked a text meanwhile: the new text goes into the stored head.
            const QString text = fText;
            // TextkopfLaden overwrites fText, hence the copy. AfterUpdate then writes the new text
            // into the loaded head.
            TextkopfLaden();
            fText = text;
        } else {
            TextkopfEinfuegen();
            // The text has just been written. Without a head in memory AfterUpdate does not write
            // it again, and LText reloads it through fTextkopf_ID.
            FTextkopf.reset();
        }
    }
    return weiter;
}

// Rewrites the segments of a stored head only once the note itself was updated successfully.
void TNotiz::AfterUpdate(int16_t status)
{
    TBaseNotiz::AfterUpdate(status);
    if (status == 0 && FTextkopf && FTextkopf->fID != 0)
        SegmentTextSchreiben(*FTextkopf, TBaseTextsegment::StaticClass(), fText);
}

void TNotiz::AfterRemove(int16_t status)
{
    TBaseNotiz::AfterRemove(status);
    if (status != 0 || fTextkopf_ID == 0)
        return;
    FTextkopf.reset();
    TBaseTextkopf kopf;
    kopf.SetKeyID(fTextkopf_ID);
    kopf.GetPB()->Curr();
    kopf.GetPB()->Remove();
    fTextkopf_ID = 0;
}

// Head and text belong to the record held so far and must not show up under the next one.
void TNotiz::BeforeStateChange()
{
    TBaseNotiz::BeforeStateChange();
    FTextkopf.reset();
    fText.clear();
}

void TNotiz::DBStateNotify(int16_t status)
{
    TBaseNotiz::DBStateNotify(status);
    if (status != 0)
        return;
    fLetzteAdresse_ID = fAdresse_ID;
    fLetzteNotizart = fNotizart_ID;
    fLetzterCode = fCode;
    fLetztesDatum = LDatum();
    fLetzteLoeschdatum = LLoeschdatum();
    fLetzteWiedervorlage = LWiedervorlage();
    fLetztesDruck_KZ = fDruck_KZ;
    fLetzteBezeichnung = LBezeichnung();
    fLetzterText = LText();
    fLetzterBearbeiter_ID = fBearbeiter_ID;
}

#define NOTIZ_REL(Name, Rel) \
    m.AddProp(QStringLiteral(#Name), Rel::StaticClass()->ClassInfo(), QK_GETOBJ(TNotiz, L##Name), QK_SETOBJ(TNotiz, Rel, S##Name))

QK_DEFINE_CLASS_EX(TNotiz, "DMandantKl", [](auto& m) {
    NOTIZ_REL(Notizart, TDDEnum);
    NOTIZ_REL(Adresse, TBaseAdresse);
    NOTIZ_REL(Erstellt_von, TBaseMBenutzer);
    NOTIZ_REL(Benutzer, TBaseMBenutzer);
    NOTIZ_REL(Bearbeiter, TBaseMBenutzer);
    NOTIZ_REL(Ansprechpartner, TBaseAnsprechpartner);
    NOTIZ_REL(Textkopf, TBaseTextkopf);
    m.AddProp(QStringLiteral("Text"), GetTypeInfoPP(tikString), QK_GETSTR(TNotiz, LText), QK_SETSTR(TNotiz, SText));
    m.AddProp(QStringLiteral("Text_Unf"), GetTypeInfoPP(tikString), QK_GETSTR(TNotiz, LText_Unf), QK_SETSTR(TNotiz, SText_Unf));
    m.AddProp(QStringLiteral("Text_UnfW"), GetTypeInfoPP(tikString), QK_GETSTR(TNotiz, LText_UnfW), nullptr);
})
#undef NOTIZ_REL
