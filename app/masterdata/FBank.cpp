/*
 * Provides the windows for banks, postal codes and house banks, together with free helpers for
 * bank search keys, postal code lookup and dialling. In the bank window, leaving the nation field
 * proposes the next free code, and leaving the postal code field fills the town and the dialling
 * prefixes. Typed postal codes go through PlzNachEingabe, which tries PlzSuchen first and opens
 * the list of PlzWaehlen only for nations that insist on registered codes. The house bank list
 * takes its detail window from a shared class slot and refuses to create or change records while
 * that slot is empty.
 */
#include "app/masterdata/FBank.h"
#include "app/masterdata/BelegarchivRelation.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FWaehlen.h"

#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <climits>

namespace {

// The nation of the client's company.
std::unique_ptr<TRecord> bankInlandNation()
{
    // Null when the client's home data or its nation is not there, so callers test the result
    // before they preset a nation.
    const auto* n = mandantInland ? mandantInland->Nation() : nullptr;
    return n ? StammRecordZuID(TNation::StaticClass(), n->ID) : nullptr;
}

} // namespace

// Takes the highest code in use within the nation and adds one. The search starts from the largest
// possible code, so the record read is the nation's last: with 41 as its highest code the result
// is 42.
int32_t NaechsterBankCode(const QString& nationCode)
{
    TBaseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(nationCode, INT32_MAX);
    b.GetPB()->Get(11);
    // The search can also end on a record of another nation, whose code must not be counted on.
    // That case and a failed read both start the numbering at 1. Both codes are trimmed so that
    // padding does not make them differ.
    if (b.GetPB()->status() != 0 || b.LNation_Code().trimmed() != nationCode.trimmed())
        return 1;
    return b.fCode + 1;
}

// One shared slot, handed out by reference: whoever assigns a detail window class here makes it
// available to the house bank list. As a static inside the function it exists from the first call
// on, whatever the order in which other statics are initialised.
TFormClass& HausbankDetailKlasse()
{
    static TFormClass cls;
    return cls;
}

// ---------------------------------------------------------------- bank

TfmBankD::TfmBankD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmBankD"));
    setWindowTitle(QStringLiteral("Bank"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBank::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammFeld<TMkNumericEdit>(this, f, "Code", "edCode", QStringLiteral("Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(5);
    edCode->setMaximumWidth(80);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung_1", "edBezeichnung", "&Bezeichnung:", 35);
    edZweigstelle = StammTextFeld<TMkEdit>(this, f, "Bezeichnung_2", "edZweigstelle", "&Zweigstelle:", 35);
    edStrasse = StammTextFeld<TMkEdit>(this, f, "Strasse", "edStrasse", "S&traße:", 35);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) { static_cast<TBank*>(ziel)->SNation(static_cast<TBaseNation*>(nation)); };
    // An emptied nation field falls back to the code of the home nation before the text is
    // resolved; a typed code is left alone.
    edNation->vorAufloesen = [this] {
        if (edNation->edit->text().trimmed().isEmpty())
            if (auto n = bankInlandNation())
                edNation->edit->setText(static_cast<TBaseNation*>(n.get())->LCode().trimmed());
    };
    edNation->nachAenderung = [this] { edNationExit(); };
    auto* plzOrt = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(plzOrt);
    hl->setContentsMargins(0, 0, 0, 0);
    {
        // StammTextFeld expects a form layout, but postal code and town are to share one row. The
        // fields are therefore created in a temporary layout and then moved to the row widget;
        // deleting a Qt layout does not delete its widgets.
        auto* tmp = new QFormLayout;
        edPlz = StammTextFeld<TMkEdit>(this, tmp, "Plz", "edPlz", "", 8, true);
        edOrt = StammTextFeld<TMkEdit>(this, tmp, "Ort", "edOrt", "", 25);
        for (QWidget* w : std::initializer_list<QWidget*> {edPlz, edOrt}) {
            w->setParent(plzOrt);
            hl->addWidget(w);
        }
        delete tmp;
    }
    edPlz->setMaximumWidth(90);
    QAction* plzWaehlen = edPlz->addAction(QIcon(CCtrlsResourceBitmap(bmTSpeedEdit1ID)), QLineEdit::TrailingPosition);
    plzWaehlen->setObjectName(QStringLiteral("acPlzWaehlen"));
    plzWaehlen->setShortcut(Qt::Key_F4);
    // F4 works only while the postal code field itself has the focus.
    plzWaehlen->setShortcutContext(Qt::WidgetShortcut);
    connect(plzWaehlen, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { edPlzSelect(); }); });
    auto* lb = new QLabel(QStringLiteral("&Plz-Ort:"), pnClient);
    lb->setBuddy(edPlz);
    f->addRow(lb, plzOrt);
    // Qt sends editingFinished whenever the field is left or Enter is pressed, even without a
    // change. The modified flag limits the lookup to typed changes, and clearing it afterwards
    // keeps the same entry from being looked up again.
    connect(edPlz, &QLineEdit::editingFinished, this, [this] {
        if (edPlz->isModified())
            TApplication::Instance().Guard(this, [this] { edPlzExit(); });
        edPlz->setModified(false);
    });
    edBlz = StammTextFeld<TMkEdit>(this, f, "Blz", "edBlz", "B&LZ:", 11);
    edBlz->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edBlz));
    edBIC = StammTextFeld<TMkEdit>(this, f, "Swiftcode", "edBIC", "B&IC:", 15, true);
    // A BIC typed or pasted in groups loses its blanks on leaving the field: "ABCD DE FF" becomes
    // "ABCDDEFF".
    connect(edBIC, &QLineEdit::editingFinished, this, [this] { edBIC->setText(edBIC->text().remove(u' ')); });
    auto* tel = new QWidget(pnClient);
    auto* tl = new QHBoxLayout(tel);
    tl->setContentsMargins(0, 0, 0, 0);
    {
        auto* tmp = new QFormLayout;
        edTelefon = StammTextFeld<TMkEdit>(this, tmp, "Telefon", "edTelefon", "", 30);
        edTelefon->setParent(tel);
        delete tmp;
    }
    nbWaehlen = new QPushButton(QStringLiteral("Wählen..."), tel);
    nbWaehlen->setObjectName(QStringLiteral("nbWaehlen"));
    tl->addWidget(edTelefon, 1);
    tl->addWidget(nbWaehlen);
    auto* lt = new QLabel(QStringLiteral("&Telefon:"), pnClient);
    lt->setBuddy(edTelefon);
    f->addRow(lt, tel);
    connect(edTelefon, &QLineEdit::textChanged, this, [this](const QString& t) { nbWaehlen->setEnabled(!t.trimmed().isEmpty()); });
    connect(nbWaehlen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbWaehlenClick(); }); });
    edFax = StammTextFeld<TMkEdit>(this, f, "Fax", "edFax", "&Fax:", 30);
    edEMail = StammTextFeld<TMkEdit>(this, f, "E_Mail", "edEMail", "&E-Mail:", 100);
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmBankD::nachInit);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
        // textChanged is not sent when the text stays the same, for instance when an empty field
        // is loaded empty. The button state is therefore also set here, after the inherited
        // refresh.
        nbWaehlen->setEnabled(!edTelefon->text().trimmed().isEmpty());
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(480, 470);
}

void TfmBankD::nachInit(QObject*)
{
    // A new bank starts in the client's country.
    if (auto n = bankInlandNation())
        static_cast<TBank*>(dsDataSource->GetDataRec())->SNation(static_cast<TBaseNation*>(n.get()));
}

// Proposes a code only for a record that is not being changed and whose code is still 0. A code
// already there, typed or proposed, is kept, and without a resolved nation nothing is proposed.
void TfmBankD::edNationExit()
{
    edNation->Schreiben();
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    if (mode() != dmChange && edCode->GetAsLongint() == 0 && nation)
        edCode->SetAsLongint(NaechsterBankCode(nation->LCode()));
}

// Builds the key number and key at which a bank search starts, by bank code, BIC or internal code.
// The postal code, town and ID of the current bank are added first, so that the search can start
// exactly on that bank among several with the same bank code or BIC. aktuelle may be null; the
// additions are then empty.
void BankverbindungGetKey(int kontoverbindung, const QString& nationCode, TBaseBank* aktuelle, const QString& text,
                                        int8_t& keyNo, TKeyBuffer& key)
{
    const QString plz = aktuelle ? aktuelle->LPlz() : QString();
    const QString ort = aktuelle ? aktuelle->LOrt() : QString();
    const int32_t id = aktuelle ? aktuelle->fID : 0;
    // Reads through a record of its own, so the current bank is not disturbed. A failed read gives
    // -1, which cannot be mistaken for the ID 0 of a missing bank.
    auto gefunden = [&](int8_t k, const TKeyBuffer& b) {
        TBank probe;
        probe.GetPB()->SetStatusFilter({4});
        probe.GetPB()->SetKeyNo(k);
        probe.GetPB()->keyBuffer() = b;
        probe.GetPB()->Get(5);
        return probe.GetPB()->status() == 0 ? int32_t(probe.fID) : -1;
    };
    if (kontoverbindung == kvBlz) {
        TBaseBank::MakeKeyBankleitzahl(keyNo, key, nationCode, text, plz, ort, id);
        // The full key is kept only if it leads back to the current bank. If the user has typed
        // "1002" while bank 57 has another bank code, the read does not give 57, and the key is
        // rebuilt from nation and text alone, with blank postal code and town and ID 0.
        if (gefunden(keyNo, key) != id || id == 0)
            TBaseBank::MakeKeyBankleitzahl(keyNo, key, nationCode, text, QString(), QString(), 0);
    } else if (kontoverbindung == kvSwift) {
        TBaseBank::MakeKeySwiftcode(keyNo, key, nationCode, text, plz, id);
        // Same check as for the bank code; the BIC key has no town, so only the postal code and
        // the ID are dropped.
        if (gefunden(keyNo, key) != id || id == 0)
            TBaseBank::MakeKeySwiftcode(keyNo, key, nationCode, text, QString(), 0);
    } else {
        // Empty or non-numeric text gives code 0, as toInt returns 0 when it fails.
        TBaseBank::MakeKeyCode(keyNo, key, nationCode, text.toInt());
    }
}

// Creates the three buttons in one row and returns them through the reference parameters. None is
// checked here, so the caller sets the initial choice. It can do so with setChecked without
// running klick, because Qt sends clicked for user clicks but not for setChecked.
void BankverbindungKnoepfe(QWidget* parent, QFormLayout* f, const QString& blzCaption, QRadioButton*& rbBlz,
                                         QRadioButton*& rbBIC, QRadioButton*& rbCode, const std::function<void(int)>& klick)
{
    auto* art = new QWidget(parent);
    auto* al = new QHBoxLayout(art);
    al->setContentsMargins(0, 0, 0, 0);
    rbBlz = new QRadioButton(blzCaption, art);
    rbBlz->setObjectName(QStringLiteral("rbBlz"));
    rbBIC = new QRadioButton(QStringLiteral("B&IC"), art);
    rbBIC->setObjectName(QStringLiteral("rbBIC"));
    rbCode = new QRadioButton(QStringLiteral("C&ode"), art);
    rbCode->setObjectName(QStringLiteral("rbCode"));
    for (QRadioButton* r : {rbBlz, rbBIC, rbCode})
        al->addWidget(r);
    al->addStretch(1);
    f->addRow(QString(), art);
    QObject::connect(rbBlz, &QRadioButton::clicked, art, [klick] { klick(kvBlz); });
    QObject::connect(rbBIC, &QRadioButton::clicked, art, [klick] { klick(kvSwift); });
    QObject::connect(rbCode, &QRadioButton::clicked, art, [klick] { klick(kvCode); });
}

// Opens the postal code list as a selection beside the given widget, positioned by nation, postal
// code and town. A missing nation counts as an empty code. The result belongs to the caller and is
// null when the list is closed without a choice.
std::unique_ptr<TBasePostleitzahl> PlzWaehlen(QWidget* bei, const TBaseNation* nation, const QString& plz, const QString& ort)
{
    std::unique_ptr<TfmPlzB> b(TFormBaseBrowse::CreateAsSelect<TfmPlzB>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    TBasePostleitzahl::MakeKeyPostleitzahl(k, key, nation ? const_cast<TBaseNation*>(nation)->LCode() : QString(), plz, ort);
    b->SetKeyNo(k);
    b->SetKeyBuffer(key);
    if (b->ShowModalByKeySelect(QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size())) != mrOk)
        return nullptr;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    // The cast relies on TfmPlzB listing TPostleitzahl records; ownership passes from the general
    // record pointer to the typed one.
    return std::unique_ptr<TBasePostleitzahl>(static_cast<TBasePostleitzahl*>(rec.release()));
}

// Looks up a postal code without any dialogue. The code must arrive trimmed, since it is compared
// as it stands with the trimmed stored one. An empty code or a missing nation gives null.
std::unique_ptr<TBasePostleitzahl> PlzSuchen(const TBaseNation* nation, const QString& plz)
{
    if (plz.isEmpty() || !nation)
        return nullptr;
    const QString code = const_cast<TBaseNation*>(nation)->LCode();
    auto p = std::make_unique<TBasePostleitzahl>();
    p->GetPB()->SetStatusFilter({4, 9});
    p->SetKeyPostleitzahl(code, plz, QString());
    p->GetPB()->Get(9);
    // A successful read is not yet a match, because the town is left empty in the key and the
    // search may end on a neighbouring entry. If 8010 was asked for and 8020 comes back, the
    // result is null.
    const bool gefunden = p->GetPB()->status() == 0 && p->LNation_Code().trimmed() == code.trimmed() && p->LPlz().trimmed() == plz;
    // The explicit move is needed because a unique_ptr inside a conditional expression is not
    // moved by itself.
    return gefunden ? std::move(p) : nullptr;
}

// Returns false and leaves all three fields untouched when nothing was chosen. The caller has to
// mark its form as changed on true.
bool PlzWaehlenInFelder(TStammVerweis* nation, QLineEdit* plz, QLineEdit* ort)
{
    const auto p = PlzWaehlen(plz, static_cast<TBaseNation*>(nation->Record()), plz->text().trimmed(), ort->text().trimmed());
    if (!p)
        return false;
    // The postal code brings its nation with it.
    nation->Setzen(StammRecordZuID(TNation::StaticClass(), p->fNation_ID));
    // setText clears the modified flag of the field, so a handler that tests this flag on leaving
    // does not look the chosen code up again.
    plz->setText(p->LPlz().trimmed());
    ort->setText(p->LOrt().trimmed());
    return true;
}

void TfmBankD::edPlzSelect()
{
    if (PlzWaehlenInFelder(edNation, edPlz, edOrt))
        SetDirtyData(true);
}

// Adds a dial button below the given telephone field and keeps it disabled while the number is
// blank. The prefix, the number and the name from angerufener are read at the click, not now, so
// later edits count. The telephone field must live as long as the form, whose lifetime ends the
// click connection.
QPushButton* WaehlenKnopf(QWidget* form, QFormLayout* f, QLineEdit* telefon, std::function<QString()> angerufener)
{
    auto* knopf = new QPushButton(QStringLiteral("Wählen..."), telefon->parentWidget());
    knopf->setObjectName(QStringLiteral("nbWaehlen"));
    knopf->setEnabled(!telefon->text().trimmed().isEmpty());
    f->addRow(QString(), knopf);
    QObject::connect(telefon, &QLineEdit::textChanged, knopf, [knopf](const QString& t) { knopf->setEnabled(!t.trimmed().isEmpty()); });
    QObject::connect(knopf, &QPushButton::clicked, form, [form, telefon, angerufener = std::move(angerufener)] {
        TApplication::Instance().Guard(form, [&] {
            const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
            FWaehlen::NummerWaehlen(TApplication::Instance().MainForm(), praefix + telefon->text().trimmed(), angerufener(), nullptr, nullptr);
        });
    });
    return knopf;
}

// Finds the record for a typed postal code, or null when there is nothing to fill in. A town
// already entered stops the lookup, so it is not overwritten. gewaehlt tells the caller that the
// record came from the list, where the user may have picked another code or nation than the one
// typed.
std::unique_ptr<TBasePostleitzahl> PlzNachEingabe(QLineEdit* plz, const QLineEdit* ort, const TBaseNation* nation, bool& gewaehlt)
{
    gewaehlt = false;
    const QString code = plz->text().trimmed();
    if (!ort->text().trimmed().isEmpty() || code.isEmpty() || !nation)
        return nullptr;
    if (auto p = PlzSuchen(nation, code))
        return p;
    // For other nations an unknown code is accepted as typed, without a message.
    if (!nation->fPlz_zwingend_anlegen)
        return nullptr;
    // Only registered postcodes: the list opens at the typed one.
    auto p = PlzWaehlen(plz, nation, code, QString());
    gewaehlt = p != nullptr;
    return p;
}

// A code found directly fills in the town and the prefixes; one picked from the list replaces
// nation, code and town and leaves the telephone fields alone.
void TfmBankD::edPlzExit()
{
    auto* nation = static_cast<TBaseNation*>(edNation->Record());
    bool gewaehlt = false;
    const auto gefunden = PlzNachEingabe(edPlz, edOrt, nation, gewaehlt);
    if (!gefunden)
        return;
    if (gewaehlt) {
        // The postal code brings its nation with it.
        edNation->Setzen(StammRecordZuID(TNation::StaticClass(), gefunden->fNation_ID));
        edPlz->setText(gefunden->LPlz().trimmed());
        edOrt->setText(gefunden->LOrt().trimmed());
        SetDirtyData(true);
        // Leaves before nation is used again, since that pointer was read before Setzen gave the
        // field another record.
        return;
    }
    // The nation cannot be null from here on, because PlzNachEingabe finds nothing without one.
    TBasePostleitzahl& p = *gefunden;
    edOrt->setText(p.LOrt().trimmed());
    // The prefixes of the country and the town, unless a number is there already.
    const QString vorwahl = (nation->LInt_Telefonvorwahl().trimmed().isEmpty() ? QString() : nation->LInt_Telefonvorwahl().trimmed() + u'/')
                            + (p.LTelefon_Vorwahl().trimmed().isEmpty() ? QString() : p.LTelefon_Vorwahl().trimmed() + u'/');
    // Each prefix that is present ends in a slash: "+49" and "30" give "+49/30/", and without a
    // country prefix only "30/" remains. The telephone and fax fields are checked separately, so a
    // number in one does not keep the other from being filled.
    for (TMkEdit* e : {edTelefon, edFax})
        if (e->text().trimmed().isEmpty())
            e->setText(vorwahl);
    SetDirtyData(true);
}

void TfmBankD::nbWaehlenClick()
{
    // Without the shared system settings the number is dialled with no prefix.
    const QString praefix = sharedMandantSysEinst ? sharedMandantSysEinst->WaehlPraefix() : QString();
    FWaehlen::NummerWaehlen(TApplication::Instance().MainForm(), praefix + edTelefon->text().trimmed(), edBezeichnung->text().trimmed(),
                            nullptr, nullptr);
}

// Serves two record classes with one layout. The columns are bound by field name, so TBank and
// TBankCust both have to offer these fields.
TfmBankB::TfmBankB(QWidget* owner, bool custom) : TFormBaseGeloeschtB(owner)
{
    setObjectName(custom ? QStringLiteral("fmBankCustB") : QStringLiteral("fmBankB"));
    setWindowTitle(QStringLiteral("Banken"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(custom ? TBankCust::StaticClass() : TBank::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 60, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Blz"), 80, taLeftJustify, QStringLiteral("Blz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("BIC"), 100, taLeftJustify, QStringLiteral("Swiftcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bankbezeichnung"), 200, taLeftJustify, QStringLiteral("Bezeichnung_1"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    resize(680, 380);
}

void TfmBankB::EvalFind(QWidget* control, bool force)
{
    // The nation before the "/" is a code, kept in upper case.
    const QString t = edFind->text();
    const int schraeg = t.indexOf(u'/');
    // Only the part before the slash is converted: "de/berlin" becomes "DE/berlin". Without a
    // slash the whole text counts as the code, so "de" becomes "DE".
    const QString neu = schraeg < 0 ? t.toUpper() : t.left(schraeg).toUpper() + t.mid(schraeg);
    if (neu != t) {
        // setText moves the cursor to the end, which would disturb typing in the middle of the
        // text, so the position is put back. This happens before the inherited evaluation, which
        // then searches with the converted text.
        const int pos = edFind->cursorPosition();
        edFind->setText(neu);
        edFind->setCursorPosition(pos);
    }
    TFormBaseGeloeschtB::EvalFind(control, force);
}

// ---------------------------------------------------------------- postal codes

TfmPlzD::TfmPlzD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmPlzD"));
    setWindowTitle(QStringLiteral("Postleitzahl"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TPostleitzahl::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edPlz = StammTextFeld<TMkEdit>(this, f, "Plz", "edPlz", "&Plz:", 8, true);
    edOrt = StammTextFeld<TMkEdit>(this, f, "Ort", "edOrt", "&Ort:", 30);
    edVorwahl = StammTextFeld<TMkEdit>(this, f, "Telefon_Vorwahl", "edVorwahl", "&Vorwahl:", 15);
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "Nation_ID", NationVerweis(), 3);
    edNation->schreiben = [](TRecord* nation, TRecord* ziel) {
        static_cast<TPostleitzahl*>(ziel)->SNation(static_cast<TBaseNation*>(nation));
    };
    // A new postal code starts with the client's home nation; if there is none, the field stays as
    // initialised.
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        if (auto n = bankInlandNation())
            static_cast<TPostleitzahl*>(dsDataSource->GetDataRec())->SNation(static_cast<TBaseNation*>(n.get()));
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        edNation->Anzeigen();
    });
    dsDataSource->onBeforeRestore = TNotifyEvent(this, this, [this](QObject*) { edNation->Schreiben(); });
    activeControls->activeAtNew = edPlz;
    activeControls->activeAtChange = edOrt;
    resize(420, 220);
}

TfmPlzB::TfmPlzB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmPlzB"));
    setWindowTitle(QStringLiteral("Postleitzahlen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TPostleitzahl::StaticClass());
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Plz"), 70, taLeftJustify, QStringLiteral("Plz"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 220, taLeftJustify, QStringLiteral("Ort"), dsDataSource);
    lvData->Loaded();
    resize(420, 360);
}

// Limits the list to the nation in fFuerNation, by fixing the nation part of the key and leaving
// postal code and town blank. Only keys 1 and 2 are limited this way.
void TfmPlzB::bereichSetzen()
{
    TTable* t = dsDataSource->RecClass()->GetTable();
    if (fFuerNation.isEmpty() || (GetKeyNo() != 1 && GetKeyNo() != 2)) {
        // Without clearing, the range of an earlier nation or key would stay in force.
        fiStandard->GetKeyFilter()->Clear();
        return;
    }
    int8_t k = 0;
    TKeyBuffer key {};
    if (GetKeyNo() == 1)
        TBasePostleitzahl::MakeKeyPostleitzahl(k, key, fFuerNation, QString(), QString());
    else
        TBasePostleitzahl::MakeKeyOrt(k, key, fFuerNation, QString(), QString());
    FesterSchluesselBereich(fiStandard, t, k, QStringLiteral("Nation_Code"), key);
}

// Restricts the list to one nation; an empty code lifts the restriction. The code is normalised
// first, so " at" counts as "AT". The range has to be in place before the list is read again from
// its start.
void TfmPlzB::SetFuerNation_Code(const QString& code)
{
    fFuerNation = code.trimmed().toUpper();
    bereichSetzen();
    RefreshDataFirst();
    SetActiveControl(edFind);
}

void TfmPlzB::SetIndex(int indexNo)
{
    // The inherited call comes first because bereichSetzen reads the key number now in force. A
    // range belongs to one key, so it is rebuilt on each change while a nation is set.
    TFormCustomBrowse::SetIndex(indexNo);
    if (!fFuerNation.isEmpty()) {
        bereichSetzen();
        RefreshDataFirst();
    }
}

// ---------------------------------------------------------------- house banks

TfmHausbankB::TfmHausbankB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmHausbankB"));
    setWindowTitle(QStringLiteral("Hausbanken"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(THausbank::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("BIC"), 100, taLeftJustify, QStringLiteral("Bank_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("IBAN"), 220, taLeftJustify, QStringLiteral("Bankkonto"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Matchcode"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Nation"), 50, taLeftJustify, QStringLiteral("Nation_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ort"), 120, taLeftJustify, QStringLiteral("Code"), dsDataSource);
    // The field names given to most columns only bind them to the record; the text shown is
    // supplied here. Column 0 keeps its own text, column 2 shows the grouped IBAN, and the others
    // come from the linked bank or from ListenName.
    lvData->onGetText = TGetTextEvent(this, this, [](QObject*, void* instance, int col, QString& text) {
        auto* h = static_cast<THausbank*>(static_cast<TRecord*>(instance));
        if (col == 2) {
            text = h->LIBANGruppiert();
            return;
        }
        if (col < 1 || col > 5)
            return;
        // The bank is read anew for each such cell and may be missing; BIC, nation and town then
        // stay blank, while the name is still shown.
        auto bank = StammRecordZuID(TBank::StaticClass(), h->fBank_ID);
        auto* b = static_cast<TBaseBank*>(bank.get());
        switch (col) {
        case 1: text = b ? b->LSwiftcode().trimmed() : QString(); break;
        case 3: text = h->ListenName(); break;
        case 4: text = b ? b->LNation_Code().trimmed() : QString(); break;
        case 5: text = b ? b->LOrt().trimmed() : QString(); break;
        default: break;
        }
    });
    lvData->Loaded();
    BelegarchivBrowse(this);
    resize(760, 360);
}

// May return an empty class, which is why the methods below check the slot before they go on.
TFormClass TfmHausbankB::GetDetailClass() { return HausbankDetailKlasse(); }

namespace {
// Common gate for new, change and copy: true once a detail class has been assigned, otherwise the
// user gets a message and the action ends without effect.
bool hausbankDetailDa()
{
    if (!HausbankDetailKlasse().IsNull())
        return true;
    UiServices().MessageDlg(QStringLiteral("Der Dialog der Hausbank ist in dieser Version noch nicht verfügbar."), mtInformation, mbOKOnly, 0);
    return false;
}
} // namespace

void TfmHausbankB::DoNew()
{
    // Without this check the inherited method would go on with the empty class from
    // GetDetailClass.
    if (hausbankDetailDa())
        TFormCustomBrowse::DoNew();
}

void TfmHausbankB::DoChange()
{
    if (hausbankDetailDa())
        TFormCustomBrowse::DoChange();
}

void TfmHausbankB::DoModel()
{
    if (hausbankDetailDa())
        TFormCustomBrowse::DoModel();
}
