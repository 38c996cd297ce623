#pragma once
// Customer invoices, templates and offers through the mass mailing: one message per document,
// addressed to the document's account with that addressee's output settings of list 121; the
// texts of each message come from the dunning texts (type code 1) at the invoicing slots, and a
// finished run records the output state of each document in its own transaction.

#include "app/messenger/MassMessenger.h"
#include "app/messenger/MassMessengerDruck.h"

#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <memory>

class QWidget;
class TFormular;
class TfmMassMessenger;

// The text slots of the invoicing messages among the dunning levels.
enum TRechnungTextSlot : int16_t {
    rtsAuftrag = 989,
    rtsAngebot = 990,
    rtsGutschrift = 991,
    rtsLieferschein = 992,
    rtsHonorarnote = 993,
    rtsRechnung = 994,
};

enum TZusatzDruckModus : uint8_t { zdmKeiner = 0, zdmLieferschein = 1, zdmAuftrag = 2 };

class TMassMessageCustomOptionsRechnung_Base : public TMassMessageCustomOptions {
public:
    TMassMessageCustomOptionsRechnung_Base(TMassMessage* msg, const TKonto& konto, const TEAOPHeader* doc);

    TKonto& Konto() { return fKonto; }
    TEAOPHeader& EAOPHeader() { return fDoc; }
    int32_t EAOPHeader_ID() const { return int32_t(fDoc.fID); }
    bool IstLieferschein = false;
    bool IstAuftrag = false;
    TZusatzDruckModus ZusatzDruckModus() const { return IstLieferschein ? zdmLieferschein : IstAuftrag ? zdmAuftrag : zdmKeiner; }
    // The message's form is a fee note (form code 2).
    bool IstHonorarnote() const;
    virtual bool IstAngebot() const { return false; }
    bool MitBriefkopf = false;
    bool MitBrieffuss = false;
    bool MitZahlscheintext = false;
    int32_t EmpfaengerAnsprechpartnerID = 0;
    // The document's gross total, computed from its lines when the message was made.
    Currency Saldo;

    // The text slot of the message (credit notes by a negative total).
    int16_t TextSlot(bool honorarnote) const;
    // Head, foot, subject or body in the message's language, else in "D", else empty; an
    // offer's head text says "Angebot" where it said "Rechnung".
    QString Text(TMahntextArt art, bool honorarnote);
    QString Rechnung_Kopftext() { return Text(maKopf, IstHonorarnote()); }
    QString Rechnung_Fusstext() { return Text(maFuss, IstHonorarnote()); }
    QString Honorarnote_Kopftext() { return Text(maKopf, true); }
    QString Honorarnote_Fusstext() { return Text(maFuss, true); }
    // "Rechnung", "Gutschrift", "Angebot", "Vorlage", "Lieferschein", ...
    QString Dokumentname() const;

    QString GetcoEmpfaengerID() override;
    QString GetcoGruppenID() override { return QString::number(fDoc.fID); }
    QString GetDruckDokumentname() override;
    QString GetValue(int index) override;
    void SetValue(int, const QString&) override { }
    QString GetasStringEx(bool) override { return QStringLiteral("O1"); }
    void SetasString(const QString&) override { }
    void UpdateDateiname(QString& name) override;
    void ResetToDefault(bool resetAusgabemedium) override;
    void AssignFrom(TMassMessageCustomOptions* source) override;

private:
    TKonto fKonto;
    TEAOPHeader fDoc;
    std::shared_ptr<TKunde> fKunde;
    std::shared_ptr<TLieferant> fLieferant;
    // The text last read, with what it was read for.
    struct TTextCache {
        int16_t slot = -1;
        int art = -1;
        QString sprache, text;
    } fCache[4];
};

class TMassMessageCustomOptionsRechnung_Rechnung : public TMassMessageCustomOptionsRechnung_Base {
public:
    using TMassMessageCustomOptionsRechnung_Base::TMassMessageCustomOptionsRechnung_Base;
};

class TMassMessageCustomOptionsRechnung_Vorlage : public TMassMessageCustomOptionsRechnung_Base {
public:
    using TMassMessageCustomOptionsRechnung_Base::TMassMessageCustomOptionsRechnung_Base;
};

class TMassMessageCustomOptionsRechnung_Angebot : public TMassMessageCustomOptionsRechnung_Base {
public:
    using TMassMessageCustomOptionsRechnung_Base::TMassMessageCustomOptionsRechnung_Base;
    bool IstAngebot() const override { return true; }
};

class TMassMessageDataProviderRechnung_Base : public TMassMessageDataProvider {
public:
    // A copy of the chosen form; none lets each message take its addressee's.
    void SetFormular(const TFormular* value);
    TFormular* Formular() const { return fFormular.get(); }
    TKontoart KontoArt = kaKundenkonto;
    // The options of the print dialog with the documents; the provider owns them from here on.
    void SetRechnungsDruckOptionen(std::unique_ptr<TRechnungsDruckOptionen> value) { fOptionen = std::move(value); }
    TRechnungsDruckOptionen* RechnungsDruckOptionen() const { return fOptionen.get(); }
    // After the output states were written (the open invoice list refreshes).
    std::function<void()> OnErledigtGespeichert;

    const TMassMessageCustomOptionsClass& GetCustomOptionsClass() override;
    void LoadMessages() override;
    void SaveErledigt() override;
    std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) override;
    bool AskPrintNextPreview() override { return true; }
    bool MustSaveChanged() override { return false; }

private:
    void nachrichtHinzufuegen(TKonto& konto, TAdresse& adresse, const TEAOPHeader& doc, bool lieferschein);
    std::unique_ptr<TFormular> fFormular;
    std::unique_ptr<TRechnungsDruckOptionen> fOptionen;
};

class TMassMessageDataProviderRechnung_Rechnung : public TMassMessageDataProviderRechnung_Base {
public:
    // With the client's document archive (the plug-in's or the file-system archive) on, every
    // invoice output leaves its PDF copy in the archive, linked from its journal entry.
    TMassMessageDataProviderRechnung_Rechnung();
    QString GetFormCaption() override { return QStringLiteral("Rechnung"); }
    // Files the PDF copy of the message's document and writes its archive id into the journal
    // entry, in one transaction.
    void Archivieren(TMassMessage* msg, const QString& pdf);
    bool mitPDFCopy(TMassMessage* msg) override;
    // "SignPDF.bat" in the program folder when it exists.
    void SignPDFBat(TMassMessage* msg, QString& bat) override;
    // A document open in another user's invoice editor is refused.
    bool ValidateCanPrint(TMassMessage* msg, QString& resultText) override;
};

class TMassMessageDataProviderRechnung_Vorlage : public TMassMessageDataProviderRechnung_Base {
public:
    QString GetFormCaption() override { return QStringLiteral("Vorlage"); }
};

class TMassMessageDataProviderRechnung_Angebot : public TMassMessageDataProviderRechnung_Base {
public:
    QString GetFormCaption() override { return QStringLiteral("Angebot"); }
};

// One print job's options: the e-mail texts and document names of its message, and the
// documents the job's report prints.
class TMassMessengerRechnungCustomPrintOptions : public TMassMessengerDruckCustomPrintOptions {
public:
    TKontoart Kontoart = kaKundenkonto;
    bool Probedruck = false;
    bool Kopie = false;
    // The document of a one-document preview, never owned.
    TEAOPHeaderEx* Preview_OP = nullptr;

    bool GetEmailTextEx(QObject* sender, QString& betreff, QString& text) override;
    void ErmittleDokumentname(TRecord* wurzel, uint16_t listenId, QString& result, QString& dateiname) override;
    // The documents of the job's messages in their order, as the list-121 report reads them.
    TRechnungsDruckOptionen& Auftrag();

private:
    std::unique_ptr<TRechnungsDruckOptionen> fAuftrag;
};

namespace RechnungMassenversand {

// The provider of the document kind (templates, offers, else invoices).
std::unique_ptr<TMassMessageDataProviderRechnung_Base> NeuerProvider(TFakturierungArt art);

// One document, saved or as the editor holds it, in the preview of the mass mailing: its
// addressee's output setting and form, an "AUTO" document under the number it would get next
// (the number range is left as it was, and the document says "AUTO" again afterwards).
void Vorschau(TEAOPHeaderEx& doc);

} // namespace RechnungMassenversand
