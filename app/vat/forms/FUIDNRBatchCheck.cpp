/*
 * Checks the VAT ids of customers and vendors in one batch, lists the results and prints them or
 * writes the returned company data into the addresses. A TUIDNrBatchCheckMgr does the checking and
 * owns the items; the rows of the tree hold bare pointers to them. The menu opens one non-modal
 * window, where Pruefen copies the options to the manager and starts it. ShowWithExtMgr instead
 * shows the window modally with a manager its caller prepared, and Einblenden starts that run. A
 * successful run of either kind ends in BaumFuellen, which fills and sorts the list and enables
 * printing and the transfer.
 */
#include "app/vat/forms/FUIDNRBatchCheck.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/vat/UIDAbfrage.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/forms/FFormular.h"
#include "base/controls/CCtrlsSpeed.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

const QString ProfilSchluessel = QStringLiteral("\\Software\\Veltara\\Fibu\\UIDNrBatchCheck\\");

// The window opened from the menu, or null. Being a QPointer, it does not keep a deleted window's
// address, so the next menu call opens a new window.
QPointer<TfmUIDNRBatchCheck>& offenesFenster()
{
    static QPointer<TfmUIDNRBatchCheck> f;
    return f;
}

// Gives one line such as "Muster GmbH, Hauptstrasse 1, 1010 Wien", or an empty text when there is
// no address.
QString adressText(const TAdresse* a)
{
    if (!a)
        return QString();
    return a->LFirmenname_1().trimmed() + QStringLiteral(", ") + a->LStrasse().trimmed() + QStringLiteral(", ") + a->LPlz().trimmed()
           + u' ' + a->LOrt().trimmed();
}

// The text of one cell. The case numbers must follow the order of the header labels set in the
// constructor, and Sortieren compares these texts, so a change of format here also changes the
// sort order.
QString zelle(const TUIDNrBatchCheckItm& i, int spalte)
{
    switch (spalte) {
    case 0: return i.Kontonummer();
    case 1: return i.Adresse() ? i.Adresse()->LMatchcode().trimmed() : QString();
    case 2: return i.UIDText();
    case 3: return adressText(i.Adresse());
    case 4: return i.ResponseFirmendaten;
    // The match is held in ten-thousandths of a percent and its fraction is cut off: 876543 shows
    // as "87%". The padding to two digits, 50000 giving "05%", keeps the text order equal to the
    // numeric order below 100 percent.
    case 5: return QStringLiteral("%1%").arg(i.MatchFirmennameProzent / 10000, 2, 10, QLatin1Char('0'));
    // The pair "\r\n" has to be replaced first; replacing "\n" first would leave a stray "\r" in
    // the cell.
    case 6: return QString(i.ErrorText).replace(QStringLiteral("\r\n"), QStringLiteral(", ")).replace(u'\n', QStringLiteral(", "));
    }
    return QString();
}

// Walks through the nations from the first record until a code matches, ignoring case, and returns
// the object standing on that record, which the caller then owns. A nonzero status ends the walk,
// and the result is null.
std::unique_ptr<TBaseNation> nationVonCode(const QString& code)
{
    auto n = std::make_unique<TBaseNation>();
    n->GetPB()->SetStatusFilter({4, 9});
    for (n->GetPB()->First(); n->GetPB()->status() == 0; n->GetPB()->Next())
        if (n->LCode().trimmed().compare(code, Qt::CaseInsensitive) == 0)
            return n;
    return nullptr;
}

} // namespace

// The function that shows an address by its ID, to be set from outside. While it is empty a double
// click on a row does nothing; when it returns false the row is left as it was.
std::function<bool(int32_t, QWidget*)>& UIDBatchAdresseZeigenHook()
{
    static std::function<bool(int32_t, QWidget*)> h;
    return h;
}

// Start states are set before the signals are connected, so the handlers do not run for them. The
// handlers reach the manager through FMgr at the time of the call and not through a saved pointer,
// which is why ShowWithExtMgr can exchange it after construction.
TfmUIDNRBatchCheck::TfmUIDNRBatchCheck(QWidget* owner) : TFormBase(owner), FMgr(std::make_unique<TUIDNrBatchCheckMgr>())
{
    setObjectName(QStringLiteral("fmUIDNRBatchCheck"));
    setWindowTitle(QStringLiteral("UID-Nummer Batch Check"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QGridLayout;
    v->addLayout(oben);
    const auto box = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    cbLieferanten = box("cbLieferanten", QStringLiteral("Lieferanten"));
    cbKunden = box("cbKunden", QStringLiteral("Kunden"));
    cbLieferanten->setChecked(true);
    oben->addWidget(cbLieferanten, 0, 0);
    oben->addWidget(cbKunden, 1, 0);
    auto* umsatz = new QButtonGroup(this);
    const auto radio = [&](const char* name, const QString& text, int zeile) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(QLatin1String(name));
        umsatz->addButton(r);
        oben->addWidget(r, zeile, 1);
        return r;
    };
    rbAlle = radio("rbAlle", QStringLiteral("Alle"), 0);
    rbAktJahr = radio("rbAktJahr", QStringLiteral("nur mit Umsatz im aktuellen Buchungsjahr"), 1);
    rbVorjahr = radio("rbVorjahr", QStringLiteral("Vorjahr"), 2);
    rbVorVorjahr = radio("rbVorVorjahr", QStringLiteral("Zwei Vorjahre"), 3);
    rbVorjahr->setChecked(true);
    auto* nation = new QHBoxLayout;
    cbKeineInlaender = box("cbKeineInlaender", QStringLiteral("ohne"));
    cbKeineInlaender->setChecked(true);
    cbNurNation = box("cbNurNation", QStringLiteral("nur"));
    edNation = new QLineEdit(this);
    edNation->setObjectName(QStringLiteral("edNation"));
    edNation->setMaxLength(3);
    lbNationName = new QLabel(this);
    lbNationName->setObjectName(QStringLiteral("lbNationName"));
    auto* lbNation = new QLabel(QStringLiteral("Nation:"), this);
    lbNation->setBuddy(edNation);
    nation->addWidget(cbKeineInlaender);
    nation->addWidget(cbNurNation);
    nation->addWidget(lbNation);
    nation->addWidget(edNation);
    nation->addWidget(lbNationName, 1);
    oben->addLayout(nation, 0, 2);
    cbLeereUIDNummern = box("cbLeereUIDNummern", QStringLiteral("auch ohne UIDNr"));
    cbLeereUIDNummern->setChecked(true);
    oben->addWidget(cbLeereUIDNummern, 1, 2);
    cbFirmenbuchAbfrage = box("cbFirmenbuchAbfrage", QStringLiteral("österreichische Firmen über das Firmenbuch prüfen"));
    oben->addWidget(cbFirmenbuchAbfrage, 2, 2);
    auto* tage = new QHBoxLayout;
    cbNichtOnlineTage = box("cbNichtOnlineTage", QStringLiteral("nicht online wenn letzte Prüfung nicht älter als "));
    cbNichtOnlineTage->setChecked(true);
    ebNichtOnlineTage = new QSpinBox(this);
    ebNichtOnlineTage->setObjectName(QStringLiteral("ebNichtOnlineTage"));
    ebNichtOnlineTage->setRange(0, 9999);
    ebNichtOnlineTage->setValue(28);
    tage->addWidget(cbNichtOnlineTage);
    tage->addWidget(ebNichtOnlineTage);
    tage->addWidget(new QLabel(QStringLiteral("Tage"), this));
    tage->addStretch(1);
    oben->addLayout(tage, 3, 2);

    vtvData = new QTreeWidget(this);
    vtvData->setObjectName(QStringLiteral("vtvData"));
    vtvData->setRootIsDecorated(false);
    vtvData->setHeaderLabels({ QStringLiteral("Nummer"), QStringLiteral("Matchcode"), QStringLiteral("UIDNummer"), QStringLiteral("Adresse"),
                               QStringLiteral("EU-Server"), QStringLiteral("OK"), QStringLiteral("Fehlermeldung") });
    // The tree's own sorting stays off because it would not keep the invalid rows on top. Header
    // clicks are made possible by the next line and lead to Sortieren.
    vtvData->setSortingEnabled(false);
    vtvData->header()->setSectionsClickable(true);
    vtvData->setEnabled(false);
    v->addWidget(vtvData, 1);

    auto* druck = new QHBoxLayout;
    edDruckformular = new TSpeedEdit(this);
    edDruckformular->setText(QStringLiteral("1"));
    edDruckformular->setObjectName(QStringLiteral("edDruckformular"));
    edDruckformular->onSelect =
        TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { FormularWaehlen(); }); });
    edDruckformularBez = new QLineEdit(this);
    edDruckformularBez->setObjectName(QStringLiteral("edDruckformularBez"));
    edDruckformularBez->setReadOnly(true);
    auto* lbDruck = new QLabel(QStringLiteral("&Druckformular:"), this);
    lbDruck->setBuddy(edDruckformular);
    druck->addWidget(lbDruck);
    druck->addWidget(edDruckformular);
    druck->addWidget(edDruckformularBez, 1);
    v->addLayout(druck);

    auto* knoepfe = new QHBoxLayout;
    const auto knopf = [this, knoepfe](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        knoepfe->addWidget(b);
        return b;
    };
    nbUebertragen = knopf("nbUebertragen", QStringLiteral("Firmennamen übertragen"));
    nbDrucken = knopf("nbDrucken", QStringLiteral("Drucken"));
    knoepfe->addStretch(1);
    nbOffline = knopf("nbOffline", QStringLiteral("Offline Check"));
    nbStart = knopf("nbStart", QStringLiteral("Start"));
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    nbStart->setDefault(true);
    nbUebertragen->setEnabled(false);
    nbDrucken->setEnabled(false);
    v->addLayout(knoepfe);

    // Adding the actions to the window makes F12 and Escape work although no menu shows them.
    auto* start = new QAction(QStringLiteral("S&tart"), this);
    start->setObjectName(QStringLiteral("miStart"));
    start->setShortcut(QKeySequence(Qt::Key_F12));
    start->setShortcutContext(Qt::WindowShortcut);
    addAction(start);
    auto* schliessen = new QAction(QStringLiteral("&Schließen"), this);
    schliessen->setObjectName(QStringLiteral("miSchliessen"));
    schliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    schliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(schliessen);

    // One of customers and vendors stays checked; "ohne" and "nur" exclude each other.
    connect(cbKunden, &QCheckBox::toggled, this, [this](bool an) {
        if (!an && !cbLieferanten->isChecked())
            cbLieferanten->setChecked(true);
    });
    connect(cbLieferanten, &QCheckBox::toggled, this, [this](bool an) {
        if (!an && !cbKunden->isChecked())
            cbKunden->setChecked(true);
    });
    // Both nation boxes may be clear at once; Pruefen then sets no nation filter.
    connect(cbKeineInlaender, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbNurNation->setChecked(false);
    });
    connect(cbNurNation, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbKeineInlaender->setChecked(false);
    });
    connect(cbFirmenbuchAbfrage, &QCheckBox::toggled, this, [this](bool an) {
        // This option goes to the manager at once; Pruefen does not copy it along with the others.
        FMgr->useFirmenbuchAbfrage = an;
        cbKeineInlaender->setEnabled(!an);
        nbOffline->setEnabled(!an);
    });
    // textEdited reports typing but not setText, so writing the upper-case text back does not call
    // this handler again.
    connect(edNation, &QLineEdit::textEdited, this, [this](const QString& t) {
        edNation->setText(t.toUpper());
        NationAnzeigen();
    });
    const auto starten = [this] {
        // With a manager from outside the run has already been started by Einblenden, so the
        // button merely confirms and ShowWithExtMgr returns true. Otherwise the day limit is
        // stored before the run and is kept even if the run is aborted.
        if (FAutoStart)
            return SetModalResult(mrOk);
        ProfilSchreiben();
        Pruefen(false);
    };
    connect(start, &QAction::triggered, this, starten);
    connect(nbStart, &QPushButton::clicked, this, starten);
    connect(nbOffline, &QPushButton::clicked, this, [this] { Pruefen(true); });
    connect(schliessen, &QAction::triggered, this, [this] {
        // A modal window has to end with a result, here the one that makes ShowWithExtMgr return
        // false. The window from the menu is closed and, by its WA_DeleteOnClose attribute,
        // deleted.
        if (isModal())
            SetModalResult(mrCancel);
        else
            close();
    });
    connect(nbSchliessen, &QPushButton::clicked, schliessen, &QAction::trigger);
    connect(nbUebertragen, &QPushButton::clicked, this, [this] { FirmennamenUebertragen(); });
    connect(nbDrucken, &QPushButton::clicked, this, [this] { Drucken(); });
    connect(edDruckformular, &QLineEdit::editingFinished, this, [this] { FormularAnzeigen(); });
    connect(vtvData->header(), &QHeaderView::sectionClicked, this, [this](int spalte) {
        // A second click on the same column turns the direction round; a click on another column
        // keeps it. After a fresh run, sorted descending by number, a click on "Nummer" gives
        // ascending order, while a click on "Adresse" stays descending.
        SortAbsteigend = spalte == SortSpalte ? !SortAbsteigend : SortAbsteigend;
        SortSpalte = spalte;
        Sortieren(spalte);
    });
    connect(vtvData, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node, int) {
        TUIDNrBatchCheckItm* item = Item(node);
        if (!item || !item->Adresse())
            return;
        if (!UIDBatchAdresseZeigenHook() || !UIDBatchAdresseZeigenHook()(item->Adresse()->fID, this))
            return;
        // The address may have been changed while it was shown, so the item is judged again and
        // its row repainted. The row keeps its place until the next sort.
        FMgr->ReValidation(*item);
        ZeileMalen(node);
    });

    // The box is shown only if the settings hold an API key for this query.
    cbFirmenbuchAbfrage->setVisible(!TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LFirmaroAPIKey().trimmed().isEmpty());
    // Comes after the defaults above, so that stored values replace them.
    ProfilLesen();
    resize(980, 560);
}

TfmUIDNRBatchCheck::~TfmUIDNRBatchCheck()
{
    // A modal window from ShowWithExtMgr is also destroyed here and must not clear the entry of a
    // menu window that is still open.
    if (offenesFenster() == this)
        offenesFenster() = nullptr;
}

// Reads the pointer that BaumFuellen stored in column 0. The manager owns the item, so the result
// must not be deleted or used after the manager has dropped its items. A null node gives null.
TUIDNrBatchCheckItm* TfmUIDNRBatchCheck::Item(QTreeWidgetItem* node) const
{
    return node ? static_cast<TUIDNrBatchCheckItm*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// A missing key or value leaves the constructor's default, such as 28 days. The spin box limits
// what it is given, so a stored 20000 becomes 9999.
void TfmUIDNRBatchCheck::ProfilLesen()
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(ProfilSchluessel))
        return;
    if (reg.ValueExists(QStringLiteral("NichtOnline")))
        cbNichtOnlineTage->setChecked(reg.ReadBool(QStringLiteral("NichtOnline")));
    if (reg.ValueExists(QStringLiteral("NichtOnlineTage")))
        ebNichtOnlineTage->setValue(reg.ReadInteger(QStringLiteral("NichtOnlineTage")));
}

void TfmUIDNRBatchCheck::ProfilSchreiben()
{
    TRegistry reg(HKEY_CURRENT_USER);
    // The key is created if it does not exist. If it cannot be opened nothing is stored, and the
    // run goes on regardless.
    if (!reg.OpenKey(ProfilSchluessel, true))
        return;
    reg.WriteBool(QStringLiteral("NichtOnline"), cbNichtOnlineTage->isChecked());
    reg.WriteInteger(QStringLiteral("NichtOnlineTage"), ebNichtOnlineTage->value());
}

// An unknown code empties the label, which shows the user that Pruefen will find no nation for it
// either.
void TfmUIDNRBatchCheck::NationAnzeigen()
{
    const std::unique_ptr<TBaseNation> n = nationVonCode(edNation->text().trimmed());
    lbNationName->setText(n ? n->LBezeichnung().trimmed() : QString());
}

void TfmUIDNRBatchCheck::showEvent(QShowEvent* e)
{
    TFormBase::showEvent(e);
    // A window can be shown more than once; the flag keeps the set-up, the note and the automatic
    // run to the first time.
    if (FGezeigt)
        return;
    FGezeigt = true;
    setWindowTitle(QStringLiteral("Alle UID-Nummern Online überprüfen"));
    QString code;
    if (firmenStamm) {
        // The nation of the company's tax office comes first; the company's own nation code is
        // used if there is no office or its code is blank.
        if (TBaseHausfinanzamt* hf = firmenStamm->LHausfinanzamt())
            code = hf->LNation_Code().trimmed();
        if (code.isEmpty())
            code = firmenStamm->LNation_Code().trimmed();
    }
    edNation->setText(code.toUpper());
    NationAnzeigen();
    FormularAnzeigen();
    // The note and an automatic run come once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Einblenden(); });
}

// The note appears in both modes and holds up the rest until it is closed. What follows is just
// for a manager handed in by ShowWithExtMgr.
void TfmUIDNRBatchCheck::Einblenden()
{
    {
        TfmUIDNrBatchCheckMsg hinweis(this);
        hinweis.ShowModal();
    }
    if (!FAutoStart)
        return;
    // The caller has already set the manager's options and nothing is copied from these controls
    // in this mode, so they are locked.
    for (QWidget* w : std::initializer_list<QWidget*>{ cbFirmenbuchAbfrage, cbKunden, cbLieferanten, cbNichtOnlineTage, ebNichtOnlineTage,
                                                       cbKeineInlaender, cbNurNation, edNation, rbAlle, rbAktJahr, rbVorjahr, rbVorVorjahr,
                                                       nbOffline })
        w->setEnabled(false);
    nbStart->setText(QStringLiteral("&Weiter"));
    nbSchliessen->setText(QStringLiteral("Abbrechen"));
    try {
        WaitIndicator().EnableAbort();
        // The prepared manager is continued with StartPart3, whereas Pruefen calls Start.
        FMgr->StartPart3(false);
    } catch (Exception& e) {
        vtvData->clear();
        Application().HandleException(this, e);
        return;
    }
    BaumFuellen();
}

void TfmUIDNRBatchCheck::Pruefen(bool offline)
{
    // With F12 the focus may still be in an input field; moving it away ends the editing there
    // before the values are read.
    nbStart->setFocus();
    // The rows point to items of the last run, so they go before the manager starts again.
    // Handling the pending events lets the emptied list be painted before the long call.
    vtvData->clear();
    QApplication::processEvents();
    TUIDNrBatchCheckMgr& m = *FMgr;
    m.Offline = offline;
    m.Kunden = cbKunden->isChecked();
    m.Lieferanten = cbLieferanten->isChecked();
    // The current year counts as the first: "Vorjahr" gives 2 and "Zwei Vorjahre" 3, while "Alle"
    // gives 0.
    m.UmsatzDerLetztenXJahre = rbAlle->isChecked() ? 0 : rbAktJahr->isChecked() ? 1 : rbVorjahr->isChecked() ? 2 : 3;
    const std::unique_ptr<TBaseNation> n = nationVonCode(edNation->text().trimmed());
    // Both filters are set on each run, which also clears those of the run before. At most one
    // receives the nation: with "AT" and "ohne" checked, the first call passes null and the second
    // AT. An unknown code passes null to both.
    m.SetNurNation(cbNurNation->isChecked() ? n.get() : nullptr);
    m.SetOhneNation(!cbNurNation->isChecked() && cbKeineInlaender->isChecked() ? n.get() : nullptr);
    m.LeereUIDNummer = cbLeereUIDNummern->isChecked();
    m.ThreadCount = 10;
    // A cleared box and a limit of zero days both reach the manager as 0.
    m.DBCheckDays = cbNichtOnlineTage->isChecked() ? ebNichtOnlineTage->value() : 0;
    try {
        WaitIndicator().EnableAbort();
        m.Start();
    } catch (Exception& e) {
        // An abort leaves the list empty.
        vtvData->clear();
        Application().HandleException(this, e);
        return;
    }
    BaumFuellen();
}

// Writes all cells and colours of one row from its item. It can be called again after an item has
// changed, as the double click and the name transfer do.
void TfmUIDNRBatchCheck::ZeileMalen(QTreeWidgetItem* node)
{
    const TUIDNrBatchCheckItm* i = Item(node);
    if (!i)
        return;
    // Green depends on the exact value 990000 and not on the percentage shown: 995000 also reads
    // "99%" but stays white.
    const QColor farbe = !i->Valid ? QColor(Qt::red) : i->MatchFirmennameProzent == 99 * 10000 ? QColor(Qt::green) : QColor(Qt::white);
    for (int s = 0; s < vtvData->columnCount(); ++s) {
        node->setText(s, zelle(*i, s));
        node->setBackground(s, farbe);
    }
    // Only a confirmed id with a returned name can have its name taken over.
    if (i->Valid && !i->ResponseFirmenname.isEmpty()) {
        if (!(node->flags() & Qt::ItemIsUserCheckable)) {
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
        }
    } else {
        // Taking the flag away stops the user from changing a check box but does not hide it; the
        // empty value in the check state role removes it.
        node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
        node->setData(0, Qt::CheckStateRole, QVariant());
    }
}

// Rebuilds the list from the manager's items after a run. Rows belong to the tree, items stay with
// the manager.
void TfmUIDNRBatchCheck::BaumFuellen()
{
    vtvData->clear();
    for (const auto& i : FMgr->BatchCheckItems()) {
        auto* node = new QTreeWidgetItem(vtvData);
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(i.get())));
        ZeileMalen(node);
    }
    // The direction must be set before Sortieren reads it; the column is remembered so that the
    // next header click can tell whether it hits the same one.
    SortSpalte = 0;
    SortAbsteigend = true;
    Sortieren(0);
    vtvData->setEnabled(true);
    nbDrucken->setEnabled(true);
    nbUebertragen->setEnabled(true);
}

// Takes the rows out, orders them by the text of one column and puts them back; between these
// steps the list here is their sole holder. The sort is stable, so rows with equal text keep their
// earlier order, and sorting by one column and then another orders the ties by the first.
void TfmUIDNRBatchCheck::Sortieren(int spalte)
{
    QList<QTreeWidgetItem*> nodes;
    while (vtvData->topLevelItemCount() > 0)
        nodes << vtvData->takeTopLevelItem(0);
    // Invalid items always first, in either direction.
    std::stable_sort(nodes.begin(), nodes.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const bool va = Item(a)->Valid, vb = Item(b)->Valid;
        if (va != vb)
            return !va;
        // Texts are compared character by character, so "1000" comes before "200" in ascending
        // order. Equal texts give false in both directions, as the sort requires.
        const int c = a->text(spalte).compare(b->text(spalte), Qt::CaseSensitive);
        return SortAbsteigend ? c > 0 : c < 0;
    });
    vtvData->addTopLevelItems(nodes);
    vtvData->header()->setSortIndicatorShown(true);
    vtvData->header()->setSortIndicator(spalte, SortAbsteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Keeps the manager's list in the order shown. Its pointers are borrowed from the items.
    FMgr->SortedList.clear();
    for (QTreeWidgetItem* n : nodes)
        FMgr->SortedList.push_back(Item(n));
}

// Finds the form for the number in the field; null if the text is no number or no form has it. The
// caller owns the result.
std::unique_ptr<TFormular> TfmUIDNRBatchCheck::Formular() const
{
    bool ok = false;
    const int32_t code = edDruckformular->text().trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    // A form picked from the list is read again by its ID, as long as the field still shows its
    // number. A different number typed since, or a failed read, leads to the search by number.
    if (fGewaehltID != 0 && code == fGewaehltCode)
        if (std::unique_ptr<TFormular> f = TfmFormularB::Lies(fGewaehltID))
            return f;
    // The search falls back to the list's proposed form; a number of no form finds nothing.
    std::unique_ptr<TFormular> f = ListenDruck::SucheFormular(int16_t(UIDNrPruefungListe::kListe), 0, code);
    // If 7 is typed and the search falls back to form 1, the codes differ and the result is null,
    // so the user does not get a form that was not asked for.
    return f && int32_t(f->fCode) == code ? std::move(f) : nullptr;
}

// Opens the list of forms at the edit field, given in screen coordinates, with the current form
// handed over. Without a choice all stays as it was.
void TfmUIDNRBatchCheck::FormularWaehlen()
{
    const std::unique_ptr<TFormular> jetzt = Formular();
    const std::unique_ptr<TFormular> f = TfmFormularB::Waehlen(int16_t(UIDNrPruefungListe::kListe), jetzt.get(),
                                                               QRect(edDruckformular->mapToGlobal(QPoint(0, 0)), edDruckformular->size()));
    if (!f)
        return;
    // ID and number are kept together, since Formular trusts the ID only while the number matches.
    fGewaehltID = f->fID;
    fGewaehltCode = f->fCode;
    edDruckformular->setText(QString::number(f->fCode));
    edDruckformularBez->setText(f->LVariante().trimmed());
}

// Runs on the first show and whenever editing of the number ends. A number without a form empties
// both fields; a valid one is written back in plain form, "007" becoming "7".
void TfmUIDNRBatchCheck::FormularAnzeigen()
{
    const std::unique_ptr<TFormular> f = Formular();
    if (!f) {
        edDruckformular->clear();
        edDruckformularBez->clear();
        return;
    }
    edDruckformular->setText(QString::number(f->fCode));
    edDruckformularBez->setText(f->LVariante().trimmed());
}

void TfmUIDNRBatchCheck::Drucken()
{
    // FormularAnzeigen empties the field for an unknown number, so an empty field ends quietly
    // here; the message below is for a number that is still there but has no form.
    if (edDruckformular->text().trimmed().isEmpty())
        return;
    const std::unique_ptr<TFormular> f = Formular();
    if (!f) {
        UiServices().MessageDlg(QStringLiteral("Das Druckformular ") + edDruckformular->text().trimmed()
                                    + QStringLiteral(" der UID-Nummern Prüfung existiert nicht."),
                                mtError, MsgBtn(mbOK), 0);
        return;
    }
    // The print manager gets just a pointer to these options, so they have to live until
    // Ausfuehren has returned.
    TUIDNrPruefungCustomPrintOptions optionen(FMgr.get());
    // The rows as shown.
    FMgr->SortedList.clear();
    for (int r = 0; r < vtvData->topLevelItemCount(); ++r)
        FMgr->SortedList.push_back(Item(vtvData->topLevelItem(r)));
    ListenDruck::TStapelDruckMgr mgr;
    // If the preparation returns false nothing is printed. The options are attached after it and
    // before the run.
    if (!mgr.Vorbereiten(f.get(), UIDNrPruefungListe::kListe, nullptr, false, dmDrucker, 1))
        return;
    mgr.customPrintOptions = &optionen;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}

void TfmUIDNRBatchCheck::FirmennamenUebertragen()
{
    // The rows are gathered before the question is asked, so that an empty selection is reported
    // first and the progress display knows its total.
    QList<QTreeWidgetItem*> gewaehlt;
    for (int r = 0; r < vtvData->topLevelItemCount(); ++r)
        if ((vtvData->topLevelItem(r)->flags() & Qt::ItemIsUserCheckable) && vtvData->topLevelItem(r)->checkState(0) == Qt::Checked)
            gewaehlt << vtvData->topLevelItem(r);
    if (gewaehlt.isEmpty()) {
        UiServices().MessageDlg(QStringLiteral("Mindestens ein Datensatz muss mittels Checkbox ausgewählt sein!"), mtError, MsgBtn(mbOK), 0);
        return;
    }
    // The names cannot be got back, so a hasty Enter answers No.
    if (UiServices().MessageBox(QStringLiteral("Die Firmennamen werden unwiederbringbar überschrieben!\r\n"
                                               "Eine aktuelle Sicherung sollte vorhanden sein!\r\nWollen Sie vortfahren?"),
                                MsgDlgTypeName(mtConfirmation), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
        != IDYES)
        return;
    TWaitScope warten;
    WaitIndicator().Init(0, gewaehlt.size(), QStringLiteral("Firmennamen übertragen..."));
    for (QTreeWidgetItem* node : gewaehlt) {
        TUIDNrBatchCheckItm* i = Item(node);
        if (!i->Adresse())
            continue;
        // The address is read afresh by its ID into an object of its own, so the update builds on
        // the stored record. If it cannot be read, the row is skipped and keeps its tick.
        TAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(i->Adresse()->fID);
        a.GetPB()->Curr();
        if (a.GetPB()->status() != 0)
            continue;
        // All three name lines are replaced together; otherwise the old second and third lines
        // would stand behind the new name.
        if (!i->ResponseFirmenname.isEmpty()) {
            a.SFirmenname_1(i->ResponseFirmenname);
            a.SFirmenname_2(QString());
            a.SFirmenname_3(QString());
        }
        // Place, postal code and street are each overwritten only by a value that came back, so an
        // empty one keeps what is stored.
        if (!i->ResponseOrt.isEmpty())
            a.SOrt(i->ResponseOrt);
        if (!i->ResponsePLZ.isEmpty())
            a.SPlz(i->ResponsePLZ);
        if (!i->ResponseStrasse.isEmpty())
            a.SStrasse(i->ResponseStrasse);
        // The status filter was set for the read and is emptied so that it does not apply to the
        // write.
        a.GetPB()->SetStatusFilter({});
        a.GetPB()->Update();
        // The item is judged again after the write, and the row shows the new result. Clearing the
        // tick keeps a second transfer from taking this row again.
        FMgr->ReValidation(*i);
        ZeileMalen(node);
        node->setCheckState(0, Qt::Unchecked);
        QApplication::processEvents();
    }
}

// Manager and flag must be set before ShowModal, because the first show leads to Einblenden, which
// uses both. The manager is destroyed with the window on return, so the caller gets nothing but
// the answer and must not keep pointers into it.
bool TfmUIDNRBatchCheck::ShowWithExtMgr(std::unique_ptr<TUIDNrBatchCheckMgr> mgr)
{
    TfmUIDNRBatchCheck f(Application().MainForm());
    f.FMgr = std::move(mgr);
    f.FAutoStart = true;
    return f.ShowModal() == mrOk;
}

// The note shown before a check. The link can be replaced in the program's ini file, and the host
// names in the text are taken from the link and from the configured EU server, so the wording
// follows the settings.
TfmUIDNrBatchCheckMsg::TfmUIDNrBatchCheckMsg(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUIDNrBatchCheckMsg"));
    setWindowTitle(QStringLiteral("Hinweis"));
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString link = ini->ReadString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("UIDInfoLink"),
                                         QStringLiteral("https://www.usp.gv.at/steuern-finanzen/umsatzsteuer/umsaetze-mit-auslandsbezug/"
                                                        "uid-bestaetigungsverfahren.html"));
    const QString portal = QUrl(link).host();
    const QString eu = QUrl(TUIDDienstEinstellungen::Lesen().EUServer).host();
    auto* v = new QVBoxLayout(this);
    const auto zeilen = [this, v](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAlignment(Qt::AlignHCenter);
        v->addWidget(l);
        return l;
    };
    zeilen(QStringLiteral("Bitte beachten Sie die Informationen\nzum UID-Bestätigungsverfahren auf\n") + portal
           + QStringLiteral(" und folgendem Link:"));
    // The link is escaped because it is placed inside an HTML attribute, which a quotation mark in
    // it would end early.
    QLabel* verweis = zeilen(QStringLiteral("<a href=\"%1\">Steuern | Fachinformation | Umsatzsteuer | UID-Nummer/Binnenmarkt</a>")
                                 .arg(link.toHtmlEscaped()));
    verweis->setObjectName(QStringLiteral("lbLink"));
    verweis->setTextFormat(Qt::RichText);
    verweis->setOpenExternalLinks(true);
    zeilen(QStringLiteral("Achtung:"));
    zeilen(QStringLiteral("Der UID-Nummer Batch Check greift NICHT auf\nden FinanzOnline Server zu, sondern auf den\nEU-Server (") + eu
           + QStringLiteral(") und ersetzt daher \neine \"Stufe 2 Überprüfung\" NICHT!\nDiese können Sie direkt bei den Kunden- bzw. \n"
                            "Lieferantenstammdaten durchführen."));
    nbOK = new QPushButton(QStringLiteral("OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    v->addWidget(nbOK, 0, Qt::AlignHCenter);
    connect(nbOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

// Registers the two ways into this window, the menu command and the hook for a prepared manager.
// It has to run before either is used.
void UIDBatchCheckFensterInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miSteuernundMeldungenSteuerprotokolleAlleUIDNrPr"), [](TfmMainFibu* main) {
        // A second menu call brings the open window to the front, so its results are kept and no
        // second list is started beside it.
        if (TfmUIDNRBatchCheck* offen = offenesFenster()) {
            offen->raise();
            offen->activateWindow();
            return;
        }
        auto* f = new TfmUIDNRBatchCheck(main);
        f->setAttribute(Qt::WA_DeleteOnClose);
        offenesFenster() = f;
        f->show();
    });
    UIDBatchCheckFensterHook() = TfmUIDNRBatchCheck::ShowWithExtMgr;
}
