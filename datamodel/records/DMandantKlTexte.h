#pragma once
// Long texts of the client database: the segment rows that carry texts of any length for their
// master row, the text heads that notes refer to, the invoice texts per language, the translated
// names of master data (with an optional long text) and the dunning texts.

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/BaseRecords.h"

#include <QtCore/QString>

#include <memory>

class TArtikel;
class TMahnart;
class TNotiz;
class TSachkonto;
class TSprache;
class TDDEnum;

// The text of master as one stream over its segments of class cls (Windows-1252, no length
// prefix); the padding of the last segment is not part of it.
QString SegmentTextLesen(TRecord& master, TDataSegmentClass cls);
// Replaces every segment of master with text, cut into segments numbered from 1.
void SegmentTextSchreiben(TRecord& master, TDataSegmentClass cls, const QString& text);

// The long text of one record object, held from its first read or write until the object moves
// to another row; written back only once held as changed or read (per the owner's rule).
class TSegmentTextCache {
public:
    // Reads the segments of a stored master while nothing is held; merkeGelesen holds what was
    // read, so that it is written back with the next change.
    QString Lesen(TRecord& master, TDataSegmentClass cls, bool gespeichert, bool merkeGelesen);
    void Setzen(const QString& text);
    // Rewrites every segment of master when a text is held.
    void Speichern(TRecord& master, TDataSegmentClass cls);
    void Vergessen();

private:
    QString fText;
    bool fGehalten = false;
};

class TArtikelZusatztext : public TBaseArtikelZusatztext {
    QK_OBJECT(TArtikelZusatztext, TBaseArtikelZusatztext, TRecordClassInfo)
public:
    TArtikel* LArtikel();
};

class TFremdsprachenText;

class TFremdsprachenVarText : public TBaseFremdsprachenVarText {
    QK_OBJECT(TFremdsprachenVarText, TBaseFremdsprachenVarText, TRecordClassInfo)
public:
    TFremdsprachenText* LFremdsprachenText();
};

class TTextkopf;

class TTextsegment : public TBaseTextsegment {
    QK_OBJECT(TTextsegment, TBaseTextsegment, TRecordClassInfo)
public:
    TTextkopf* LTextkopf();
};

// A text head: its rich text lives in Textsegment rows and is written after every insert or
// update once it was read or set.
class TTextkopf : public TBaseTextkopf {
    QK_OBJECT(TTextkopf, TBaseTextkopf, TRecordClassInfo)
public:
    QString LText();
    void SText(const QString& text);
    QString LText_Unf();
    void SText_Unf(const QString& text);
    QString LText_UnfW() { return LText_Unf(); }

    TNotiz* LNotiz();
    TTextsegment* LTextsegmente();
    TTextsegment* LTextsegmente_Segment();

    // A copied head about to be inserted as a new one: keeps the text and writes it anew.
    void InitAfterCopy();

    void AssignTo(TPersistent* dest) override;
    void AfterGet(int16_t status) override;
    void AfterChange() override;
    void BeforeStateChange() override;
    void Init() override;
    QString IdText() override;

private:
    QString fCacheText;
    // The ID the cached text belongs to; -1: nothing cached.
    int32_t fCacheID = -1;
    void CacheVergessen();
};

class TRechnungText : public TBaseRechnungText {
    QK_OBJECT(TRechnungText, TBaseRechnungText, TRecordClassInfo)
public:
    TSprache* LSprache();
};

// The master table that a foreign-language text of kind art belongs to, as one of its kinds: the
// same number for every kind of one table (the four article kinds, both account kinds, ...).
int FremdtextTabelle(TFremdsprachentextArt art);

// A translation of a master row's name (kind, master row, language) with an optional long text
// in FremdsprachenVarText rows.
class TFremdsprachenText : public TBaseFremdsprachenText {
    QK_OBJECT(TFremdsprachenText, TBaseFremdsprachenText, TRecordClassInfo)
public:
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TSprache* LSprache();
    // Also copies the language's code (empty for none).
    void SSprache(TBaseSprache* value);
    // The master row of each kind's table by Tab_ID; none when Tab_ID is 0 or the row is gone.
    TBaseZahlungsbedingung* LZahlungsbedingung();
    TBaseLieferbedingung* LLieferbedingung();
    TBaseVersandart* LVersandart();
    TBaseNation* LNation();
    TArtikel* LArtikel();
    TBaseMengeneinheit* LMengeneinheit();
    TSachkonto* LSachkonto();
    void STab_ID(int32_t nTab_ID) { fTab_ID = nTab_ID; }
    void SZahlungsbedingung(TBaseZahlungsbedingung* value) { STab_ID(value ? value->fID : 0); }
    void SLieferbedingung(TBaseLieferbedingung* value) { STab_ID(value ? value->fID : 0); }
    void SVersandart(TBaseVersandart* value) { STab_ID(value ? value->fID : 0); }
    void SNation(TBaseNation* value) { STab_ID(value ? value->fID : 0); }
    void SArtikel(TBaseArtikel* value) { STab_ID(value ? value->fID : 0); }
    void SMengeneinheit(TBaseMengeneinheit* value) { STab_ID(value ? value->fID : 0); }
    void SSachkonto(TBaseSachkonto* value) { STab_ID(value ? value->fID : 0); }
    TFremdsprachenVarText* LFremdsprachenVarText_FremdsprachenText();
    TFremdsprachenVarText* LFremdsprachenVarText_FremdsprachenText_Segment();

    // The long text; read once from the segments of a stored text, written with the record.
    QString GetVarText();
    void SetVarText(const QString& text);
    QString GetVarText_Unf();

    // bezeichnung, or its translation of kind art for the row tabId when a display language
    // other than the client's is given and such a translation exists.
    static QString GetBezeichnungInSprache(const QString& bezeichnung, TBaseSprache* anzeigeSprache,
                                           int32_t tabId, TFremdsprachentextArt art);
    // Removes the translations of the master row tabId of the table that kind art belongs to,
    // in language sprache or, for an empty one, in every language. Rows of other tables with
    // the same id keep theirs.
    static void DeleteAll(int32_t tabId, const QString& sprache, TFremdsprachentextArt art);

    void AssignTo(TPersistent* dest) override;
    void AfterRemove(int16_t status) override;
    void AfterChange() override;
    void BeforeStateChange() override;
    QString IdText() override;
    bool Equals(TRecord* compRec) override;

private:
    TSegmentTextCache FVarText;
};

class TMahnungText : public TBaseMahnungText {
    QK_OBJECT(TMahnungText, TBaseMahnungText, TRecordClassInfo)
public:
    TDDEnum* LMahntext_Art();
    void SMahntext_Art(TDDEnum* value);
    TMahnart* LMahnart();
    void SMahnart(TBaseMahnart* value) { fMahnart_ID = value ? value->fID : 0; }
    TSprache* LSprache();
    // Also copies the language's code (empty for none).
    void SSprache(TBaseSprache* value);
};
