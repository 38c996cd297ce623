#pragma once
// Articles with their search words and additional text, and the goods groups that name the
// revenue and expense accounts of their articles.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlTexte.h"

#include <QtCore/QString>

class TArtikelsuche;
class TArtikelZusatztext;
class TFremdsprachenText;
class TKonto;
class TMwstProzent;

class TArtikel : public TBaseArtikel {
    QK_OBJECT(TArtikel, TBaseArtikel, TRecordClassInfo)
public:
    // The rich additional text; read from the segments on every call until it is set.
    QString LArtikelText();
    void SArtikelText(const QString& text);
    QString LArtikelText_Unf();
    Currency LBrutto() const { return Currency(fNetto) + Currency(fMwst); }
    // Mwst from Netto and the VAT rate, rounded to cents.
    void BerechneMwst();

    // The language of the ...InSprache texts; the process-wide one while none is set. Owned by
    // the caller.
    TBaseSprache* LAnzeigeSprache() const;
    void SAnzeigeSprache(TBaseSprache* value) { FAnzeigeSprache = value; }
    QString LBezeichnungInSprache();
    QString LBezeichnung_2InSprache();
    QString LArtikelTextInSprache();

    TMwstProzent* LMwst_Prozent();
    TBaseWarengruppe* LWarengruppe();
    TArtikelsuche* LArtikelsuche();
    TArtikelsuche* LArtikelsuche_Matchcode();
    TArtikelZusatztext* LArtikelZusatztext_Artikel();
    TArtikelZusatztext* LArtikelZusatztext_Artikel_Segment();
    // The foreign-language texts whose Tab_ID is this article's (the kinds of every table).
    TFremdsprachenText* LFremdsprachentext();

    // A copy takes the model's long text along: held, it is written under the new article.
    void DetailModelLoad() override;
    void AssignTo(TPersistent* dest) override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    bool BeforeRemove() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    bool Equals(TRecord* compRec) override;

private:
    TSegmentTextCache FArtikelText;
    TBaseSprache* FAnzeigeSprache = nullptr;
};

class TArtikelsuche : public TBaseArtikelsuche {
    QK_OBJECT(TArtikelsuche, TBaseArtikelsuche, TRecordClassInfo)
public:
    TArtikel* LArtikel();
    void SArtikel(TBaseArtikel* value) { fArtikel_ID = value ? value->fID : 0; }
};

class TWarengruppe : public TBaseWarengruppe {
    QK_OBJECT(TWarengruppe, TBaseWarengruppe, TRecordClassInfo)
public:
    TKonto* LKonto_KU();
    TKonto* LKonto_KU_EU();
    TKonto* LKonto_KU_Dritt();
    TKonto* LKonto_LI();
    TKonto* LKonto_LI_EU();
    TKonto* LKonto_LI_Dritt();
    void SKonto_KU(TBaseKonto* value) { fBuchKontoKU_ID = value ? value->fID : 0; }
    void SKonto_KU_EU(TBaseKonto* value) { fBuchKontoKU_EU_ID = value ? value->fID : 0; }
    void SKonto_KU_Dritt(TBaseKonto* value) { fBuchKontoKU_Dritt_ID = value ? value->fID : 0; }
    void SKonto_LI(TBaseKonto* value) { fBuchKontoLI_ID = value ? value->fID : 0; }
    void SKonto_LI_EU(TBaseKonto* value) { fBuchKontoLI_EU_ID = value ? value->fID : 0; }
    void SKonto_LI_Dritt(TBaseKonto* value) { fBuchKontoLI_Dritt_ID = value ? value->fID : 0; }
    TArtikel* LArtikel();
};
