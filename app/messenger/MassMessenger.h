#pragma once
// A mass mailing: one message per addressee (dunning letters, advices, balance confirmations,
// account sheets, invoices), each with the output settings that apply to its addressee, the two
// texts in which those settings are kept between runs (one per message, one per group of
// messages), and the two extension points through which a kind of mailing plugs in: the data
// provider that makes the messages and stores their settings, and the options of one message.

#include "app/messenger/MassMessengerAusgabe.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class QWidget;
class TfrmMassMessengerCustomOptionsFrame;
class TMassMessage;
class TMassMessenger;
class TMassMessengerDruck;
class TMassMessengerDruckCustomPrintOptions;

enum TMMUnerledigenAuswahl : uint8_t { mmuAlle, mmuSelected, mmuPreview };

using TSelectedMassMessageList = std::vector<TMassMessage*>;

// The options of one message that only its kind of mailing knows.
class TMassMessageCustomOptions : public TPersistent {
public:
    explicit TMassMessageCustomOptions(TMassMessage* aMsg) : FmMsg(aMsg) { }
    TMassMessage* mMsg() const { return FmMsg; }

    QString asString() { return GetasString(); }
    virtual QString GetasString() { return GetasStringEx(false); }
    // Unique within the group.
    virtual QString GetcoEmpfaengerID() = 0;
    // The group whose stored text holds this message (a payment-run line, an account).
    virtual QString GetcoGruppenID() = 0;
    virtual QString GetDruckDokumentname() = 0;
    virtual QString GetValue(int index) = 0;
    virtual QString GetasStringEx(bool) { return {}; }
    virtual void BeforeResetToDefault(TMMAusgabeEmpfaenger*) { }
    virtual void BeforeResetToDefault2(TMMAusgabeEmpfaenger*) { }
    virtual void AdjustAusgabe(TMMAusgabeEmpfaenger*, TAusgabe*) { }
    virtual void SetasString(const QString&) { }
    virtual void SetValue(int index, const QString& value) = 0;
    // Whether two messages may share one print job.
    virtual bool Equals(TMassMessageCustomOptions* value, bool preview);
    virtual void UpdateDateiname(QString&) { }
    virtual void ResetToDefault(bool resetAusgabemedium) = 0;
    // Takes over the options of another message of the same kind.
    virtual void AssignFrom(TMassMessageCustomOptions* source) { SetasString(source->GetasString()); }

private:
    TMassMessage* FmMsg;
};

// What a kind's options class answers without an instance: creation and its window columns.
class TMassMessageCustomOptionsClass {
public:
    virtual ~TMassMessageCustomOptionsClass() = default;
    virtual std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const = 0;
    virtual int CompareForSort(TMassMessage*, TMassMessage*, int) const { return 0; }
    virtual int GetCount() const = 0;
    virtual QString GetHeaderText(int index) const = 0;
    // Negative: right-aligned.
    virtual int GetHeaderWidth(int index) const = 0;
    // The kind's options below the common ones in the window; none for a kind without.
    virtual TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget* parent) const = 0;
};

class TMassMessageDataProvider {
public:
    virtual ~TMassMessageDataProvider() = default;

    TMassMessenger* mm() const { return Fmm; }

    virtual const TMassMessageCustomOptionsClass& GetCustomOptionsClass() = 0;
    virtual QString GetFormCaption() = 0;
    // Makes one message per addressee (see TMassMessenger::LoadData).
    virtual void LoadMessages() = 0;
    virtual bool mitPDFCopy(TMassMessage*) { return bool(OnGetPDFCopy); }
    virtual void SignPDFBat(TMassMessage*, QString&) { }
    // False with a reason blocks the whole print run.
    virtual bool ValidateCanPrint(TMassMessage*, QString& resultText)
    {
        resultText.clear();
        return true;
    }
    virtual void AfterPrintJob(const TSelectedMassMessageList&) { }
    // False with a reason when the job would print nothing: it is passed over as done and the
    // reason goes to the run's protocol.
    virtual bool JobDruckt(const TSelectedMassMessageList&, QString& grund)
    {
        grund.clear();
        return true;
    }
    virtual bool AskPrintNextPreview() { return true; }
    virtual void BeforePrintJob() { }
    virtual std::unique_ptr<TMassMessengerDruckCustomPrintOptions> CreateCustomPrintOptions(TMassMessengerDruck* mmd) = 0;
    virtual void SaveChanges(const QString&, const QString&) { }
    virtual void SaveErledigt() { }
    virtual void UpdateFilename(QString&, TDruckdateiformat) { }
    virtual bool MustSaveChanged() { return true; }
    // Subclasses append their stored group text to this one.
    QString LoadChanges(const QString&) { return {}; }

    std::function<void(QObject*)> OnUpdateForm;
    std::function<void(TMassMessage* msg, const QString& pdfFN)> OnGetPDFCopy;

private:
    friend class TMassMessenger;
    TMassMessenger* Fmm = nullptr;
};

class TMassMessageList {
public:
    explicit TMassMessageList(TMassMessenger* parent) : fParent(parent) { }
    TMassMessenger* Parent() const { return fParent; }

    int Count() const { return int(fItems.size()); }
    TMassMessage* Item(int i) const { return fItems[size_t(i)].get(); }
    void Add(std::unique_ptr<TMassMessage> msg);
    // Removes and frees the message.
    void Remove(TMassMessage* msg);
    void Clear();
    int CountErledigt() const;
    TMassMessage* GetItemByID(const QString& gruppenId, const QString& empfaengerId) const;

    void UnErledigen(TMMUnerledigenAuswahl auswahl);
    // Every error goes to the protocol; false when any message is invalid.
    bool Validate(TMMUnerledigenAuswahl auswahl);
    void UnselectAll();
    void UpdateSelectedItemsList();
    TSelectedMassMessageList& SelectedItems() { return fSelected; }
    std::vector<TMassMessage*> Alle() const;

private:
    TMassMessenger* fParent;
    std::vector<std::unique_ptr<TMassMessage>> fItems;
    TSelectedMassMessageList fSelected;
};

class TMassMessage {
public:
    explicit TMassMessage(TMassMessageList* parent);
    virtual ~TMassMessage();
    TMassMessage(const TMassMessage&) = delete;
    TMassMessage& operator=(const TMassMessage&) = delete;

    TMassMessageList* Parent() const { return FParent; }
    TMassMessenger* mm() const { return FParent ? FParent->Parent() : nullptr; }

    TAdresse* Adresse() const { return FAdresse.get(); }
    void SetAdresse(TAdresse* value);
    TAnsprechpartner* Ansprechpartner() const { return FAnsprechpartner.get(); }
    void SetAnsprechpartner(TAnsprechpartner* value);
    TAnsprechpartner* OrigAnsprechpartner() const { return FOrigAnsprechpartner.get(); }
    void SetOrigAnsprechpartner(TAnsprechpartner* value);
    TAusgabe* Ausgabe() const { return FAusgabe.get(); }
    void SetAusgabe(TAusgabe* value);
    // Through the medium cache of the output manager.
    TAusgabemedium* Ausgabemedium() const;
    int32_t Ausgabemedium_ID() const { return FAusgabemedium_ID; }
    void SetAusgabemedium(TAusgabemedium* value) { FAusgabemedium_ID = value ? value->fID : 0; }
    TFormular* Formular() const;
    int32_t Formular_ID() const { return FFormular_ID; }
    void SetFormular(TFormular* value);
    TMassMessageCustomOptions* CustomOptions() const { return FCustomOptions.get(); }
    void SetCustomOptions(std::unique_ptr<TMassMessageCustomOptions> value) { FCustomOptions = std::move(value); }

    QString GruppenID() const;
    QString EmpfaengerID() const;
    TKunde* Kunde() const;
    TLieferant* Lieferant() const;
    int16_t ListenID() const;
    void SetCustomListenID(int16_t id) { FCustomListenID = id; }
    QString FormularDruckerEff() const;

    virtual void ResetToDefault(bool resetAusgabemedium, bool resetAnsprechpartner);
    void ReLoad();
    // An additional addressee made from this message, appended to the list.
    TMassMessage* CreateCopy();
    bool Equals(TMassMessage* value, bool preview);
    // Outside a preview never shares a job: not printed on paper, a separate job, or a form with
    // a successor form.
    bool ImmerEinzeln();
    // The form of the message's list with that code; none for 0 or an unknown code.
    TFormular* FormularCodeToFormular(int32_t code);
    void Assign(TMassMessage* source);

    // The stored, compact settings text; setting applies a stored one.
    QString asString() { return settingsText(false); }
    void SetasString(const QString& text);
    // Every value written: the text that change detection compares.
    QString asFullString() { return settingsText(true); }
    bool HasChanged() { return asFullString() != FOrigAsString; }
    void MerkeOriginal() { FOrigAsString = asFullString(); }

    QString IDText() const;
    bool Valid() { return ValidationError().isEmpty(); }
    // Empty for a valid message.
    QString ValidationError();
    QString Dateiname_Eff();

    // Settings of the message, as the window and the print run read and change them.
    QString Dateiname;
    int32_t DruckAnzahl = 0;
    QString DruckBenutzer;
    TDateTime DruckDatumZeit;
    QString Empfaenger;
    QString Empfaenger_EMail;
    QString Empfaenger_Fax;
    bool Erledigt = false;
    bool Erledigt_Preview = false;
    QString FormularDrucker;
    QString Schacht_ErsteSeite;
    QString Schacht_Folgeseite;
    bool Selected = false;
    bool SeparaterDruckjob = false;
    QString Sprache_Sprache;
    bool ZusaetzlicherEmpfaenger = false;
    QString ZusatzEmpfaengerID;

private:
    QString settingsText(bool voll);
    TMMAusgabeMgr* ausgabeMgr() const;
    TDruckmedium bevorzugtesMedium() const;

    TMassMessageList* FParent;
    std::unique_ptr<TAdresse> FAdresse;
    std::unique_ptr<TAnsprechpartner> FAnsprechpartner;
    std::unique_ptr<TAnsprechpartner> FOrigAnsprechpartner;
    std::unique_ptr<TAusgabe> FAusgabe;
    int32_t FAusgabemedium_ID = 0;
    std::unique_ptr<TMassMessageCustomOptions> FCustomOptions;
    int32_t FFormular_ID = 0;
    QString FOrigAsString;
    QString FOrigAsStringAfterReset;
    QHash<int32_t, int32_t> fctofi; // form code -> form id
    int16_t FCustomListenID = 0;
};

class TMassMessenger {
public:
    TMassMessenger();
    virtual ~TMassMessenger();
    TMassMessenger(const TMassMessenger&) = delete;
    TMassMessenger& operator=(const TMassMessenger&) = delete;

    TMassMessageDataProvider* DataProvider() const { return FDataProvider.get(); }
    // Attaches the provider and hands back the one attached before, detached.
    std::unique_ptr<TMassMessageDataProvider> SetDataProvider(std::unique_ptr<TMassMessageDataProvider> value);
    int16_t Basis_ListenID = 0;
    TMassMessageList& Messages() { return FMessages; }
    TMMAusgabeMgr& AusgabeMgr() { return FAusgabeMgr; }

    virtual void LoadData();
    void SaveChanges(const TSelectedMassMessageList& mml, bool saveChanged);
    void AsStringToGruppe(const QString& data);
    // The stored text of a group: its messages' settings.
    QString GruppeAsString(const QString& gruppenId);
    void AddChangedGroup(const QString& gruppenId);
    const QStringList& ChangedGroups() const { return FChangedGroups; }
    bool HasChanged();
    int NaechsteZusatzEmpfaengerNr() { return ++FNextEmpfaengerID; }

    static QString DefaultDateiname(TDruckdateiformat df, bool mitPfad);
    // A file or folder name of the settings ("\\" or "/" separated, relative to the program's
    // base folder) as an absolute path.
    static QString AbsoluterPfad(const QString& name);

private:
    TMMAusgabeMgr FAusgabeMgr;
    QStringList FChangedGroups; // sorted, no duplicates
    std::unique_ptr<TMassMessageDataProvider> FDataProvider;
    TMassMessageList FMessages;
    int FNextEmpfaengerID = 0;
};

// A value that goes into a file name: characters that would leave the folder or that file
// systems refuse become "_".
QString DateinameSicher(const QString& text);

// The nine mass-message lists in their order of registration, and those addressing customers.
struct TMassMessageListe {
    int16_t id;
    const char* bezeichnung;
    bool kunden;
};
const std::vector<TMassMessageListe>& MassMessageListen();
// Registers the lists at program start (their list descriptions where no other part gave them)
// and fills the customer list ids; removing takes both back.
void MassMessageListenRegistrieren();
void MassMessageListenEntfernen();
