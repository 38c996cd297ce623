#pragma once
// The base forms of coded master data: user-defined attributes on every detail, the deleted flag
// with reactivation of a flagged record entered again, the next free code for new records, and
// the customer and vendor halves of one table. Most small master-data dialogs stand on them.

#include "base/controls/FCustDetail.h"
#include "datamodel/forms/FBGeloeschtB.h"

#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QHBoxLayout;
class QVBoxLayout;
class QScrollArea;
class TMkCheckBox;

enum TCodeVorschlag : uint8_t { cvKeiner, cvTabelle, cvHaelfte };

// The next free number of the record's table: the highest "Code" (deleted ones count, gaps are
// never filled) plus 1, or 1 for an empty table; 0 when the table has no numeric code with a
// unique index. One keyed read at the end of the index.
int32_t NaechsterCode(TRecord* muster);
// The same within one half ("Fuer_Kunde" = fuerKunde) of a customer/vendor table.
int32_t NaechsterCodeHaelfte(TRecord* muster, bool fuerKunde);
// Writes the proposal into the data source's record (nothing for a text code).
void ProposeNextCode(TMkDataSource* ds, TCodeVorschlag art, bool fuerKunde);

// A detail with the action "&Merkmale..." when the record's table has visible attributes.
class TFormCustomMerkmalDetail : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TFormCustomMerkmalDetail(QWidget* owner = nullptr);

    void Create() override;
    void acMerkmaleExecute();

    QAction* acMerkmale = nullptr;
    QPushButton* nbMerkmale = nullptr;

protected:
    // The row of buttons under the client area, for buttons of derived forms.
    QHBoxLayout* Buttonleiste() const;
    // Runs on every refresh outside change mode; the bases propose the code here.
    virtual void CodeVorschlagen() { }
    void dsBeforeRefresh(QObject* sender);
    TCodeVorschlag fCodeVorschlag = cvKeiner;
};

// The attribute values of the caller's record, built from the descriptions of its table. The
// dialog never writes to the database: the caller's save stores the values with its record.
class TfmMerkmalD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmMerkmalD(QWidget* owner = nullptr);
    void SetDataSource(TMkDataSource* ds) { fDs = ds; }
    void Load() override;
    void Save() override;
    void FormShow() override;
    QWidget* sbMerkmale() const { return fBox; }

    QPushButton* nbUebernehmen = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    TMkDataSource* fDs = nullptr;
    QScrollArea* fScroll = nullptr;
    QWidget* fBox = nullptr;
};

// A one-off tool window: its fields above, "&OK" (also F12) running Ausfuehren under the
// application's error guard and the cancel button (also Esc) below.
class TFormWerkzeugD : public TFormBaseDetail {
    Q_OBJECT
public:
    TFormWerkzeugD(QWidget* owner, const QString& abbrechen);
    QVBoxLayout* felder() const { return fFelder; }

    QPushButton *nbOk = nullptr, *nbAbbrechen = nullptr;

protected:
    virtual void Ausfuehren() = 0;
    // Modal windows end with mrCancel, modeless ones close.
    virtual void Abbrechen() { SetModalResult(mrCancel); }

private:
    QVBoxLayout* fFelder = nullptr;
};

// The one modeless instance of a tool window: an open one is brought to the front (answers none),
// else a new one is created and remembered (the caller shows it).
template <class D>
D* EinzelfensterAnlegen(QPointer<D>& offen)
{
    if (offen) {
        offen->raise();
        offen->activateWindow();
        return nullptr;
    }
    offen = TFormBaseDetail::CreateModless<D>(nullptr, nullptr);
    return offen;
}

// Records with a deleted flag: the flag is shown only on a flagged record, so a user can clear
// it but never set it; a new record colliding with a flagged one offers its reactivation.
class TFormBaseGeloeschtD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TFormBaseGeloeschtD(QWidget* owner = nullptr);

    void Create() override;
    void Save() override;
    void DoSave() override;
    // Whether the stored record that collides with the one being saved is flagged; then the
    // form's key number and the found record's key under it. vorhanden takes the found record's
    // identification.
    bool VorhandenerRecIstGeloescht(uint8_t& keyNo, TKeyBuffer& key, QString* vorhanden = nullptr);

    TMkCheckBox* cbGeloescht = nullptr;

protected:
    void dsAfterRead(QObject* sender);
    // A duplicate key (status 5) of the save: "existiert bereits." for a live record, else the
    // question whether to reactivate the flagged one, which DoSave then loads; always raises.
    [[noreturn]] void DoppeltenSchluesselMelden();
    bool fGeloeschtVis = true;
    bool fGeloeschtEn = true;
    bool fUncheckGeloescht = false;
    // Set by a save that loaded the flagged record to reactivate instead of storing the new one.
    bool fReaktiviert = false;
};

class TFormBaseCode : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TFormBaseCode(QWidget* owner = nullptr);

protected:
    void CodeVorschlagen() override;
};

class TFormBaseGeloeschtCodeD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TFormBaseGeloeschtCodeD(QWidget* owner = nullptr);

protected:
    void CodeVorschlagen() override;
};

// One half of a customer/vendor table: the code is proposed within the half and "Fuer_Kunde"
// is written on every save.
class TFormBaseKuLiD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TFormBaseKuLiD(QWidget* owner = nullptr);
    void Save() override;
    bool fFuerKunde = true;

protected:
    void CodeVorschlagen() override;
    // False for tables of the family that have no halves.
    bool fHaelften = true;
};

// The browse of one half: every index of these tables begins with "Fuer_Kunde", so fixing the
// first key segment lists only the half in every order.
class TFormBaseKuLiB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TFormBaseKuLiB(QWidget* owner = nullptr);

    virtual void SetfuerKunde(bool fuerKunde);
    bool fuerKunde() const { return fFuerKunde; }
    TFormBaseDetail* CreateDetail() override;
    void FormShow() override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

    TMkFilter* fiLieferant = nullptr;

protected:
    QString HaelftenSuffix() const;
    bool fFuerKunde = true;
    bool fHaelften = true;
};

// Tells the user that a function whose window another subsystem brings is not there yet.
void NichtVerfuegbar(const QString& was);
// False, after telling the user, while the browse's detail window is not installed.
bool DetailVorhanden(TFormBaseBrowse* browse, const QString& was);
// Fills the columns 3 (name line 2), 4 (street) and 6 (town) of a customer or vendor list from
// the address of the row's `Adresse_ID`.
void PartnerAdressSpalten(TFormCustomBrowse* browse);
// A command of a list's menu (with its short cut, when given, in the list's window) that runs
// click under the application's error handling.
QAction* ListenBefehl(TFormCustomBrowse* browse, const QString& text, const char* name, const QKeySequence& taste,
                      std::function<void()> click);

// The browse of the records of one owning record (a currency's rates, an area's discount
// settings): the orders offered begin with the owner's ID, which stays fixed, the captions name
// the owner, and the owning dialog hears of every change.
class TFormEigentuemerB : public TFormCustomBrowse {
    Q_OBJECT
public:
    using TFormCustomBrowse::TFormCustomBrowse;

    TFormBaseDetail* CreateDetail() override;
    void FormShow() override;
    void RefreshData() override;
    void NotifyDetailInsert() override { AenderungMelden(); }
    void NotifyDetailChange() override { AenderungMelden(); }
    void FormClose(TCloseAction& action) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

protected:
    // feld: the field of the listed records that names the owner; text: the owner in captions
    // (empty: the captions stay as they are).
    void SetEigentuemer(const QString& feld, int32_t id, const QString& text);
    void KeinEigentuemer() { fHat = false; }
    void AenderungMelden();

private:
    bool eigenerIndex(int keyNo) const;
    bool fHat = false;
    QString fFeld, fText;
    int32_t fID = 0;
};

// Limits the filter's key range on index keyNo to the rows whose first segments hold the key
// bytes of prefix (prefixSegs segments, the first of them over the field feld); the other
// segments run from their lowest to their highest value. False, with the range emptied, when the
// index does not begin with that field.
bool FesterSchluesselBereich(TMkFilter* filter, TTable* table, int keyNo, const QString& feld, const TKeyBuffer& prefix,
                             int prefixSegs = 1);
// The browse side of a fixed leading segment: type-ahead starts behind it, the list at its start.
void FesterSchluesselIndexInfo(TMkFilter* filter, int prefixSegs, int& startSeg, TKeyBuffer& keyBuffer);

// Renumbers one half of a code table (or the whole table when it has no halves) in one
// transaction so that code order equals description order; the set of codes stays the same.
// Answers whether anything was renumbered (false when the user declined).
bool CodesUmnummerieren(bool fuerKunde, TRecord* rec, const QString& frage = QString());
// The renumbering itself, without the question.
void CodesNeuVergeben(bool fuerKunde, TRecord* rec);

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

// Upper-cases as the user types, the caret kept in place.
inline void StammGross(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

// A labelled control of a detail's field in the form's layout; typing marks the form dirty.
template <class E>
E* StammFeld(TFormCustomDetail* form, QFormLayout* layout, const char* feld, const char* name, const QString& caption)
{
    auto* e = new E(form->pnClient);
    e->setObjectName(QString::fromLatin1(name));
    e->Data()->SetDataSource(form->dsDataSource);
    e->Data()->SetFieldName(QString::fromLatin1(feld));
    auto* l = new QLabel(caption, form->pnClient);
    l->setBuddy(e);
    layout->addRow(l, e);
    QObject::connect(e, &QLineEdit::textEdited, form, [form] { form->SetDirtyData(true); });
    return e;
}

class TMkEdit;
class TMkSpeedEdit;

// A field that names a record of another table by its code (nation, language, currency, bank,
// postal code): the typed text is looked up by the table's key (the browse opens for an unknown
// text), the record's name is shown beside the field, and its ID goes into the form's record.
class TStammVerweis : public QObject {
    Q_OBJECT
public:
    struct TDef {
        TRecordClass recClass;
        std::function<TFormClass()> browse;
        std::function<void(const QString& text, int8_t& keyNo, TKeyBuffer& key)> key;
        std::function<QString(TRecord* rec)> code; // the text the field shows
        std::function<QString(TRecord* rec)> name; // the text beside it (empty: none)
        // The referred record's own ID field, read on its first index (roles: "Adresse_ID").
        const char* idName = "ID";
    };
    // idFeld: the referring field of the form's record ("Nation_ID").
    TStammVerweis(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption, const char* idFeld,
                  const TDef& def, int laenge);

    // Shows the record the form's record refers to.
    void Anzeigen();
    // Looks the typed text up (the browse for an unknown one when asked); shows the result.
    TRecord* Aufloesen(bool browse);
    // Chooses in the browse.
    TRecord* Waehlen();
    TRecord* Record() const { return fRec.get(); }
    // The referring field of the form's record ("Nation_ID").
    const QString& IdFeld() const { return fIdFeld; }
    // Writes the chosen record's ID (0 for none) into the form's record.
    void Schreiben();
    void Setzen(std::unique_ptr<TRecord> rec);

    TMkSpeedEdit* edit = nullptr;
    TMkEdit* beschreibung = nullptr;
    QLabel* label = nullptr;
    // After the field was left or a record chosen.
    std::function<void()> nachAenderung;
    // Instead of writing the ID: writes the chosen record (none) into the form's record.
    std::function<void(TRecord* eigen, TRecord* ziel)> schreiben;
    // Before the text is looked up: may fill an empty field.
    std::function<void()> vorAufloesen;
    // The data source whose record refers (none: the form's own).
    TMkDataSource* quelle = nullptr;

private:
    void anzeigenRec();
    TFormCustomDetail* fForm;
    QString fIdFeld;
    TDef fDef;
    std::unique_ptr<TRecord> fRec;
    QString fGezeigt;
};

// Enumeration values are stored as rows of the dictionary: base + ordinal, with a short code.
// The short code of row id (empty for none), and the row id of a short code within base (-1 for
// a code that names none; case and blanks do not count).
QString StammEnumKurz(int32_t id);
int32_t StammEnumID(int32_t base, const QString& kurz);
// The long text of row id (empty for none).
QString StammEnumText(int32_t id);
// The short code and the long text of row id from one read (both empty for none).
std::pair<QString, QString> StammEnumKurzUndText(int32_t id);
// A labelled one-character field of an enumeration's short code (upper case) with the value's
// text in the label text beside it; F4 lists the values, typing or choosing marks the form dirty,
// shows the text and runs geaendert. The field is not bound: the form reads and writes its code.
TMkEdit* StammEnumFeld(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption, int32_t base, QLabel*& text,
                       std::function<void()> geaendert = {});
// F4 or Alt+Down in edit runs waehlen under the application's error handling (a field's list).
void StammAuswahlTaste(QLineEdit* edit, std::function<void()> waehlen);
// Shows the selection list at the field bei, placed on the key; the chosen record, or none when
// the user cancelled.
std::unique_ptr<TRecord> StammListeWaehlen(TFormCustomBrowse* liste, QWidget* bei, int8_t keyNo, const TKeyBuffer& key);
// F4 or Alt+Down in edit lists the values of the client's enumeration domain base, placed on
// the typed short code; the chosen value's short code replaces the text, then gewaehlt runs.
// A disabled or read-only edit opens no list.
void StammEnumAuswahl(QLineEdit* edit, int32_t base, std::function<void()> gewaehlt);

// A reference to a record coded by text (cost centre, cost type, profit centre, cost object):
// the typed text upper-cased on its "Code" index, the record's name beside it, its list B.
template <class R, class B>
TStammVerweis::TDef StammCodeVerweis()
{
    return {R::StaticClass(), [] { return TFormClass::Of<B>(); },
            [](const QString& t, int8_t& k, TKeyBuffer& key) { R::MakeKeyCode(k, key, t.trimmed().toUpper()); },
            [](TRecord* r) { return static_cast<R*>(r)->LCode().trimmed(); },
            [](TRecord* r) { return static_cast<R*>(r)->LBezeichnung(); }};
}

// The record of class cls with the ID; none for 0 or a missing one.
std::unique_ptr<TRecord> StammRecordZuID(TRecordClass cls, int32_t id, const char* idName = "ID");

// The short name follows the name, upper-cased and cut to laenge, while it still equals what the
// name read on entering; a short name the user typed stays.
void StammKurzFolgtName(QLineEdit* name, QLineEdit* kurz, int laenge);

// A labelled check box of a detail's logical field; clicking marks the form dirty.
TMkCheckBox* StammHaken(TFormCustomDetail* form, QFormLayout* layout, const char* feld, const char* name, const char* caption);

// A text field of at most laenge characters, upper case when asked.
template <class E>
E* StammTextFeld(TFormCustomDetail* form, QFormLayout* layout, const char* feld, const char* name, const char* caption, int laenge,
                 bool gross = false)
{
    auto* e = StammFeld<E>(form, layout, feld, name, QString::fromUtf8(caption));
    e->setMaxLength(laenge);
    if (gross)
        StammGross(e);
    return e;
}
