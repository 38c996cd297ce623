/*
 * Builds the form that edits one general-ledger account and keeps its controls, the account record
 * and the rows splitting it over cost centres in step. Reading runs from nachRead through
 * vorRefresh to nachRefresh, which fills the controls that are not bound to a field and opens or
 * locks them by kind of account. Saving runs the other way: vorRestore writes those controls into
 * the record, nachRestore checks the result, and nachWrite maintains the cost rows and cost types
 * that depend on the account number. The split rows are separate records, written at once by the
 * in-place editors instead of with the account, so a copied account has to be saved before its
 * rows are touched. fEditor, EnterText, CanCheckKore and fGrenzenGetippt carry state between
 * events, and several handlers depend on the order in which they are set.
 */
#include "app/masterdata/FSachkontoD.h"
#include "base/values/SysFormat.h"

#include "app/masterdata/BelegarchivRelation.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FKonzernsachkonto.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoKstD.h"
#include "app/masterdata/FWaehrung.h"
#include "app/masterdata/StrukturPlatz.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKonzern.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/LSESaldenlisteInfos.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtCore/QRegularExpression>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>

#include <climits>
#include <cmath>

namespace {

// The short codes of "&Kore-Konto:" in the order of the stored kinds.
const char* const kKore[] = {"O  Ohne Kore", "K  Kostenstellen", "T  Kostenträger", "B  Kst und Ktr"};

// The tax office is typed as a nation code and explained by the nation's name. The list class sits
// behind a lambda because its slot, HausfinanzamtListe, can be filled after this constant was
// built.
const TStammVerweis::TDef kHausfinanzamt {
    TBaseHausfinanzamt::StaticClass(), [] { return TfmSachkontoD::HausfinanzamtListe(); },
    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseHausfinanzamt::MakeKeyNationCode(k, key, t); },
    [](TRecord* r) { return static_cast<TBaseHausfinanzamt*>(r)->LNation_Code(); },
    [](TRecord* r) {
        // The loaded nation lives only as long as n, so the name is returned as a QString of its
        // own. A nation that cannot be found gives an empty text.
        auto n = StammRecordZuID(TBaseNation::StaticClass(), static_cast<TBaseHausfinanzamt*>(r)->fNation_ID);
        return n ? static_cast<TBaseNation*>(n.get())->LBezeichnung() : QString();
    }};

// Shared by the four depreciation account fields of the AfA page, which differ only in the ID
// field they write.
const TStammVerweis::TDef kAfaSachkonto {TSachkonto::StaticClass(), [] { return TFormClass::Of<TfmSachkontoB>(); },
                                         [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseSachkonto::MakeKeyKontonummer(k, key, t); },
                                         [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LKtonr(); },
                                         [](TRecord* r) { return static_cast<TBaseSachkonto*>(r)->LBezeichnung(); }};

// Keyed by an integer code, not by text, so the typed text goes through toInt.
const TStammVerweis::TDef kMwstBereich {
    TBaseMwstBereich::StaticClass(), [] { return TFormClass::Of<TfmMwstBereichB>(); },
    // a text that is no number looks for code 0
    [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseMwstBereich::MakeKeyCode(k, key, t.trimmed().toInt()); },
    [](TRecord* r) { return QString::number(static_cast<TBaseMwstBereich*>(r)->fCode); },
    [](TRecord* r) { return static_cast<TBaseMwstBereich*>(r)->LBezeichnung(); }};


// Reads one record by a key the caller builds. The callback sets both the key number and the key
// buffer; op chooses how the key is matched, and adjust_Mwst_ArtExt uses 9 and 11 to start from
// one end of the key range.
template <class R>
std::unique_ptr<R> lesen(const std::function<void(int8_t&, TKeyBuffer&)>& schluessel, int op = 5)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    int8_t k = 0;
    // Zeroed first, so that bytes the key maker leaves alone do not carry random values into the
    // search.
    TKeyBuffer key {};
    schluessel(k, key);
    r->GetPB()->SetKeyNo(k);
    r->GetPB()->keyBuffer() = key;
    r->GetPB()->Get(op);
    // Only status 0 hands the record out. Callers have to test the pointer, since a key without a
    // record arrives here as nullptr.
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// The cost rows of an account, in their order.
std::vector<std::unique_ptr<TBaseSachkontoKst>> kstZeilen(int32_t sachkonto)
{
    // The vector owns copies, because the one record r is overwritten by each step of the loop.
    std::vector<std::unique_ptr<TBaseSachkontoKst>> v;
    // ID 0 is an account not yet saved, which cannot have rows.
    if (sachkonto == 0)
        return v;
    TBaseSachkontoKst r;
    r.GetPB()->SetStatusFilter({4, 9});
    // Row ID 0 together with the account's ID places the search before the account's first row.
    r.SetKeySachkonto(sachkonto, 0);
    // The read may land on the row of another account, at the start as well as after the last own
    // row. Comparing fSachkonto_ID ends the loop there; without it foreign rows would be listed,
    // and KoreZuordnungPruefen could delete them.
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fSachkonto_ID == sachkonto; r.GetPB()->Next())
        v.emplace_back(static_cast<TBaseSachkontoKst*>(r.CreateCopy()));
    return v;
}

// Turns a stored ID into the trimmed code that the list shows and that nachWrite compares with
// account numbers. ID 0 and an ID without a record both give an empty string, so the two cannot be
// told apart by the result.
template <class R>
QString codeZuID(int32_t id)
{
    if (id == 0)
        return QString();
    auto r = StammRecordZuID(R::StaticClass(), id);
    return r ? static_cast<R*>(r.get())->LCode().trimmed() : QString();
}

// Finds a cost type by its code, which for clients keeping accounts as cost types is the account
// number. The result is nullptr when there is none, a normal case that callers test for.
std::unique_ptr<TBaseKostenart> kostenartZuCode(const QString& code)
{
    auto k = std::make_unique<TBaseKostenart>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyCode(code);
    k->GetPB()->Get(5);
    return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
}

// Accepts nullptr because adjust_Mwst_ArtExt can be called without some of its fields.
void verweisAn(TStammVerweis* v, bool an)
{
    if (v)
        v->edit->setEnabled(an);
}

// Callers count on this not returning. vorRestore, for example, stores the looked-up enum ID
// directly after the check, without a branch of its own.
void fehler(const QString& text, QWidget* feld) { EValidationViolation::CreateAndRaise(text, 0, feld); }

// The short codes of the list's "Typ" in the order of the stored kinds.
const char* const kTyp[] = {"S  laut Koartstamm", "F  Fixkosten", "V  Variable Kosten"};

// The code key of the table an in-place editor names (all four are keyed by code).
void kstCodeSchluessel(TMkSpeedEdit* e, int8_t& keyNo, TKeyBuffer& key)
{
    // Codes are looked up trimmed and in upper case, so " k10" finds the same record as "K10".
    const QString t = e->text().trimmed().toUpper();
    // The editor is recognised by its object name. These strings have to match the names given in
    // the constructor; a renamed editor would fall through to the last branch and search the cost
    // types.
    if (e->objectName() == u"edLinkedProfit")
        TBaseProfitcenter::MakeKeyCode(keyNo, key, t);
    else if (e->objectName() == u"edLinkKst")
        TBaseKostenstelle::MakeKeyCode(keyNo, key, t);
    else if (e->objectName() == u"edLinkKtr")
        TBaseKostentraeger::MakeKeyCode(keyNo, key, t);
    else
        TBaseKostenart::MakeKeyCode(keyNo, key, t);
}

} // namespace

// Creates the pages, connects the controls and hangs the handlers on the data source. Order
// matters in places: the cost list has to exist before its in-place editors, and the page heads
// fill fKopf in groups of four that seitenKopfZeigen counts on.
TfmSachkontoD::TfmSachkontoD(QWidget* owner) : TFormBaseGeloeschtD(owner)
{
    setObjectName(QStringLiteral("fmSachkontoD"));
    setWindowTitle(QStringLiteral("Sachkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkonto::StaticClass());
    auto* haupt = new QVBoxLayout(pnClient);
    haupt->setContentsMargins(0, 0, 0, 0);
    pcSeiten = new QTabWidget(pnClient);
    pcSeiten->setObjectName(QStringLiteral("pcSeiten"));
    haupt->addWidget(pcSeiten);
    auto* tsSachkonto = new QWidget;
    tsSachkonto->setObjectName(QStringLiteral("tsSachkonto"));
    pcSeiten->addTab(tsSachkonto, QStringLiteral("Sachkonto"));
    auto* f = new QFormLayout(tsSachkonto);
    edKtonr = StammTextFeld<TMkEdit>(this, f, "Ktonr", "edKtonr", "Konto&nummer:", 12, true);
    edMatchcode = StammTextFeld<TMkEdit>(this, f, "Matchcode", "edMatchcode", "&Matchcode:", 20, true);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 80);
    auto* art = new QWidget(pnClient);
    auto* al = new QHBoxLayout(art);
    al->setContentsMargins(0, 0, 0, 0);
    rbKontoartBestand = new QRadioButton(QStringLiteral("Bilanz"), art);
    rbKontoartBestand->setObjectName(QStringLiteral("rbKontoartBestand"));
    rbKontoartGuV = new QRadioButton(QStringLiteral("G.u.V."), art);
    rbKontoartGuV->setObjectName(QStringLiteral("rbKontoartGuV"));
    al->addWidget(rbKontoartBestand);
    al->addWidget(rbKontoartGuV);
    al->addStretch(1);
    f->addRow(QString(), art);
    // clicked comes from the user, not from setChecked. Loading an account in nachRefresh
    // therefore neither marks it as changed nor resets its cost accounting through
    // kontoartGewaehlt.
    for (QRadioButton* rb : {rbKontoartBestand, rbKontoartGuV})
        connect(rb, &QRadioButton::clicked, this, [this] {
            SetDirtyData(true);
            TApplication::Instance().Guard(this, [this] { kontoartGewaehlt(); });
        });
    edEAWie = StammTextFeld<TMkEdit>(this, f, "EAGliederungWieKtonr", "edEAWie", "wie RLG:", 12, true);
    // Where the basis structure places the account, and the income/expense kind it gives it.
    auto nurLesen = [this, f](const char* name, const char* caption, QLabel*& label) {
        // The label is handed back through the reference because FormShow hides field and label
        // together when the client has no report structure.
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        label = new QLabel(QString::fromUtf8(caption), pnClient);
        f->addRow(label, e);
        return e;
    };
    edBasisgld = nurLesen("edBasisgld", "Basisgld.:", lbBasisgld);
    edEAArt = nurLesen("edEAArt", "Art:", lbEAArt);

    auto* gbMwst = new QGroupBox(QStringLiteral("&Mehrwertsteuer-Art"), pnClient);
    gbMwst->setObjectName(QStringLiteral("gbMwstArt"));
    auto* ml = new QHBoxLayout(gbMwst);
    // The position in this array is the stored VAT kind: mwstArt returns the index of the checked
    // button and vorRestore casts it to TMwstart. Reordering the captions would change what is
    // saved.
    const char* const mwstArten[] = {"nicht steuerbar", "Vorsteuer", "Umsatzsteuer"};
    for (int i = 0; i < 3; ++i) {
        rbMwstArt[i] = new QRadioButton(QString::fromUtf8(mwstArten[i]), gbMwst);
        rbMwstArt[i]->setObjectName(QStringLiteral("rbMwstArt%1").arg(i));
        ml->addWidget(rbMwstArt[i]);
        connect(rbMwstArt[i], &QRadioButton::clicked, this, [this, i] {
            TApplication::Instance().Guard(this, [this, i] { mwstArtClick(i); });
        });
    }
    f->addRow(gbMwst);
    // Its nation code is also the first part of the key under which edMwstProzent finds a rate.
    edMwstNation = new TStammVerweis(this, f, "edMwstNation", QStringLiteral("Hausfina&nzamt:"), "Hausfinanzamt_ID", kHausfinanzamt, 3);
    // Another tax office has other rates: the rate is looked up again under the new nation.
    edMwstNation->edit->installEventFilter(this);
    edMwstNation->nachAenderung = [this] {
        // EnterText holds the code as it was when the field got the focus or was last filled by
        // the program. Changing "AT" to "DE" empties the rate, whereas leaving the field with "AT"
        // untouched keeps it.
        if (edMwstNation->edit->text().trimmed() != EnterText.trimmed()) {
            // The empty text is the sign for mwstArtAnpassen, called below, to propose a rate of
            // the new nation.
            edMwstProzent->edit->clear();
            edMwstProzent->Setzen(nullptr);
        }
        EnterText = edMwstNation->edit->text();
        mwstArtAnpassen();
    };
    edMwstBereich = new TStammVerweis(this, f, "edMwstBereich", QStringLiteral("Mwst-&Bereich:"), "Mwst_Bereich_ID", kMwstBereich, 5);
    // Defined here and not with the other constants because its key needs this form. Rates are
    // keyed by nation and code, and the nation is read from edMwstNation at the moment of the
    // search: 20 typed beside "AT" looks for AT/20.
    const TStammVerweis::TDef prozent {
        TBaseMwstProzent::StaticClass(), [] { return MwstProzentListe(); },
        [this](const QString& t, int8_t& k, TKeyBuffer& key) {
            TBaseMwstProzent::MakeKeyNation(k, key, edMwstNation->edit->text().trimmed().toUpper(), t.trimmed().toInt());
        },
        [](TRecord* r) { return QString::number(static_cast<TBaseMwstProzent*>(r)->fCode); },
        [](TRecord* r) {
            return BetragAnzeige(Currency(static_cast<TBaseMwstProzent*>(r)->fProzentsatz))
                   + QStringLiteral(" %");
        }};
    edMwstProzent = new TStammVerweis(this, f, "edMwstProzent", QStringLiteral("Mwst-&Prozent:"), "Mwst_Prozent_ID", prozent, 5);
    // With a tax office the list offers only the rates of its nation.
    edMwstProzent->edit->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) {
        auto* liste = dynamic_cast<TFormCustomBrowse*>(b);
        const QString nation = edMwstNation->edit->text().trimmed().toUpper();
        if (!liste || nation.isEmpty())
            return;
        // The filter already installed is kept and asked first. The nation is captured by value,
        // so the opened list keeps filtering by the code that stood in the field when it was
        // opened.
        liste->fiStandard->onFilter = [nation, vorher = liste->fiStandard->onFilter](TObject* sender, TObject* instance, bool& displayIf) {
            if (vorher)
                vorher(sender, instance, displayIf);
            // Runs only for rows still to be shown, so a rate hidden by the earlier filter is not
            // brought back.
            if (auto* p = dynamic_cast<TBaseMwstProzent*>(instance); displayIf && p)
                displayIf = p->LNation_Code().trimmed().toUpper() == nation;
        };
    };
    cbProzentfix = StammHaken(this, f, "Mwst_Prozent_Fix", "cbProzentfix", "&Fix:");
    // Ticking or clearing the box has to lock or open the rate field at once, which
    // adjust_Mwst_ArtExt decides.
    connect(cbProzentfix, &QCheckBox::clicked, this, [this] { mwstArtAnpassen(); });
    edLieferart = new TStammVerweis(this, f, "edLieferart", QStringLiteral("&Lieferart:"), "Lieferart_ID", LieferartVerweis(), 8);
    // How the account's lines are summed in the journal print.
    edSummen = StammEnumFeld(this, f, "edSummen", QStringLiteral("&Summen:"), EIDTDrucksumme, lbSummenText);
    edWaehrung = new TStammVerweis(this, f, "edWaehrung", QStringLiteral("&Währung:"), "Waehrung_1_ID", WaehrungVerweis(), 5);
    // The currency goes through the record's own setter instead of a plain assignment of the ID.
    // vorRestore uses this by writing the currency a second time after the changeover kind.
    edWaehrung->schreiben = [](TRecord* w, TRecord* ziel) { static_cast<TSachkonto*>(ziel)->SWaehrung(static_cast<TBaseWaehrung*>(w)); };
    edWaehrung->nachAenderung = [this] { edWaehrungGeaendert(); };
    edAutoEuro = StammEnumFeld(this, f, "edAutoEuro", QStringLiteral("Euroumstellung:"), EIDTAutoEuro, lbAutoEuroText,
                               [this] { edAutoEuroGeaendert(); });
    // Choosing from the list and leaving the field can both call the handler. The second call
    // finds the ID already stored and merely refreshes what is open, so nothing is written twice.
    connect(edAutoEuro, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { edAutoEuroGeaendert(); }); });

    cbKore = new QComboBox(pnClient);
    cbKore->setObjectName(QStringLiteral("cbKore"));
    for (const char* t : kKore)
        cbKore->addItem(QString::fromUtf8(t));
    // activated comes from a choice by the user; filling the box in nachRefresh does not get here.
    // The index is the stored kind, which is why kKore lists the texts in that order.
    connect(cbKore, &QComboBox::activated, this, [this] {
        SetDirtyData(true);
        TApplication::Instance().Guard(this, [this] { edKoreKontoSelect(); });
    });
    // eventFilter needs the focus events of this box: it notes the text on entering and runs
    // edKoreKontoExit on leaving.
    cbKore->installEventFilter(this);
    auto* lbKore = new QLabel(QStringLiteral("&Kore-Konto:"), pnClient);
    lbKore->setBuddy(cbKore);
    f->addRow(lbKore, cbKore);
    edKoreEingabe = new QLineEdit(pnClient);
    edKoreEingabe->setObjectName(QStringLiteral("edKoreEingabe"));
    edKoreEingabe->setReadOnly(true);
    auto* lbKoreEingabe = new QLabel(QStringLiteral("Kore-Eingabe:"), pnClient);
    lbKoreEingabe->setBuddy(edKoreEingabe);
    f->addRow(lbKoreEingabe, edKoreEingabe);
    edKoreEingabe->setVisible(false);
    lbKoreEingabe->setVisible(false);
    // eventFilter takes this pointer as the sign that the form is far enough built to handle
    // events itself.
    lvKostenstellen = new QTreeWidget(pnClient);
    lvKostenstellen->setObjectName(QStringLiteral("lvKostenstellen"));
    lvKostenstellen->setRootIsDecorated(false);
    lvKostenstellen->setHeaderLabels({QStringLiteral("Profitcenter"), QStringLiteral("KostenStelle"), QStringLiteral("KostenTräger"),
                                      QStringLiteral("KostenArt"), QStringLiteral("Typ"), QStringLiteral("Prozentsatz")});
    lvKostenstellen->setMinimumHeight(80);
    f->addRow(lvKostenstellen);
    pmKostenstellen = new QMenu(lvKostenstellen);
    pmKostenstellen->setObjectName(QStringLiteral("pmKostenstellen"));
    // Puts a command into the menu and onto the list. The caller either names a method or passes
    // nullptr and connects the action itself, as the column commands do because they need their
    // index.
    auto kstBefehl = [this](const char* name, const QString& text, QKeySequence taste, void (TfmSachkontoD::*was)()) {
        auto* a = pmKostenstellen->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        // The shortcut works while the list or an editor inside it has the focus. With a
        // window-wide context, Insert and Delete would act on cost rows while the user is typing
        // in another field.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvKostenstellen->addAction(a);
        if (was)
            connect(a, &QAction::triggered, this, [this, was] { TApplication::Instance().Guard(this, [this, was] { (this->*was)(); }); });
        return a;
    };
    miKstNeu = kstBefehl("Neu1", QStringLiteral("Neu"), QKeySequence(Qt::Key_Insert), &TfmSachkontoD::Neu1Click);
    // Ctrl with the key right of L on a German keyboard.
    miKstAendern = kstBefehl("ndern2", QStringLiteral("Ändern"), QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis), &TfmSachkontoD::ndern2Click);
    const char* const feldNamen[6] = {"FeldPF", "Feld1", "Feld2", "Feld3", "Feld4", "Feld5"};
    const char* const feldTexte[6] = {"Feld Profitcenter", "Feld Kostenstelle", "Feld Kostenträger", "Feld Kostenart", "Feld Typ",
                                      "Feld Prozentsatz"};
    for (int i = 0; i < 6; ++i) {
        // Index, shortcut digit and column agree: i = 0 is Ctrl+0 and the profit centre, i = 5 is
        // Ctrl+5 and the percentage.
        miKstFeld[i] = kstBefehl(feldNamen[i], QString::fromUtf8(feldTexte[i]), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + i)), nullptr);
        connect(miKstFeld[i], &QAction::triggered, this,
                [this, i] { TApplication::Instance().Guard(this, [this, i] { FeldClick(TKstFeld(i)); }); });
    }
    miKstLoeschen = kstBefehl("Lschen1", QStringLiteral("Löschen"), QKeySequence(Qt::Key_Delete), &TfmSachkontoD::Lschen1Click);
    auto* trenner = pmKostenstellen->addSeparator();
    // The context menu is built from the list's own actions, so the separator has to be added
    // there as well as to pmKostenstellen.
    lvKostenstellen->addAction(trenner);
    miKstRefresh = kstBefehl("Refresh1", QStringLiteral("Refresh"), QKeySequence(), &TfmSachkontoD::Refresh1Click);
    lvKostenstellen->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Mouse events of a scrolling view arrive at its viewport, not at the tree widget itself.
    lvKostenstellen->viewport()->installEventFilter(this);
    // The in-place editors, one per column, shown over the cell being edited.
    auto speed = [this](const char* name, TRecordClass cls, std::function<TFormClass()> browse) {
        // The editor is a child of the viewport, so editorStarten can place it with the
        // coordinates of a cell unchanged.
        auto* e = new TMkSpeedEdit(lvKostenstellen->viewport());
        e->setObjectName(QString::fromLatin1(name));
        e->onGetRecClass = [cls](QObject*, TRecordClass& c) { c = cls; };
        // The key is built from the text at the time of the request; kstCodeSchluessel tells the
        // table by the editor's name.
        e->onGetKey = [e](QObject*, int8_t& keyNo, TKeyBuffer& key) { kstCodeSchluessel(e, keyNo, key); };
        e->onGetBrowseClass = [browse](QObject*, TFormClass& c) { c = browse(); };
        StammGross(e);
        return e;
    };
    edLinkedProfit = speed("edLinkedProfit", TBaseProfitcenter::StaticClass(), [] { return TFormClass::Of<TfmProfitcenterB>(); });
    edLinkKst = speed("edLinkKst", TBaseKostenstelle::StaticClass(), [] { return TFormClass::Of<TfmKostenstelleB>(); });
    edLinkKtr = speed("edLinkKtr", TBaseKostentraeger::StaticClass(), [] { return TFormClass::Of<TfmKostentraegerB>(); });
    edLinkKoart = speed("edLinkKoart", TBaseKostenart::StaticClass(), [] { return TFormClass::Of<TfmKostenartB>(); });
    edLinkedTyp = new QComboBox(lvKostenstellen->viewport());
    edLinkedTyp->setObjectName(QStringLiteral("edLinkedTyp"));
    // The order is that of the stored kinds, since editorSpeichern casts the index to TKoartverw.
    for (const char* t : kTyp)
        edLinkedTyp->addItem(QString::fromUtf8(t));
    edLinkProzent = new TMkNumericEdit(lvKostenstellen->viewport());
    edLinkProzent->setObjectName(QStringLiteral("edLinkProzent"));
    // The same index stands for column, TKstFeld value and editor widget. The editors begin hidden
    // and are shown one at a time by editorStarten.
    for (int i = 0; i < 6; ++i) {
        editorWidget(i)->hide();
        editorWidget(i)->installEventFilter(this);
    }

    // The balance limits booking reports: below the minimum, above the maximum.
    auto* grenzen = new QWidget(pnClient);
    auto* gl = new QHBoxLayout(grenzen);
    gl->setContentsMargins(0, 0, 0, 0);
    // Builds one limit from a tick box bound to its field and an amount that is not bound. The
    // amount has to be converted from the account's currency, which saldoGrenzenSchreiben does.
    auto grenze = [this, grenzen, gl](const char* feld, const char* name, const char* caption, const char* betragName) {
        auto* cb = new TMkCheckBox(QString::fromUtf8(caption), grenzen);
        cb->setObjectName(QString::fromLatin1(name));
        cb->Data()->SetDataSource(dsDataSource);
        cb->Data()->SetFieldName(QString::fromLatin1(feld));
        connect(cb, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
        auto* e = new TMkNumericEdit(grenzen);
        e->setObjectName(QString::fromLatin1(betragName));
        e->setMaxLength(16);
        // textEdited reports typing only, so amounts filled in by saldoGrenzenZeigen do not count
        // as typed. Without the flag a mere visit to the field would write the limit again.
        connect(e, &QLineEdit::textEdited, this, [this] {
            SetDirtyData(true);
            fGrenzenGetippt = true;
        });
        connect(e, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { saldoGrenzenSchreiben(); }); });
        gl->addWidget(cb);
        gl->addWidget(e, 1);
        return std::pair {cb, e};
    };
    std::tie(cbMinSaldo, edMinSaldo) = grenze("Pruefe_MinSaldo", "cbMinSaldo", "M&in", "edMinSaldo");
    std::tie(cbMaxSaldo, edMaxSaldo) = grenze("Pruefe_Maxsaldo", "cbMaxSaldo", "Ma&x", "edMaxSaldo");
    f->addRow(QStringLiteral("Prüfe Saldo:"), grenzen);
    cbSkontosperre = StammHaken(this, f, "Skontosperre", "cbSkontosperre", "Skon&tosperre:");
    cbOPVerwaltung = StammHaken(this, f, "OP_Verwaltung", "cbOPVerwaltung", "&OP Verwaltung:");
    cbGgktoNichtSteuerbar = StammHaken(this, f, "GgktoNichtSteuerbar", "cbGgktoNichtSteuerbar", "Gegenkonto nicht steuerbar");
    cbNichtVstAbzugsberechtigt = StammHaken(this, f, "NichtVstAbzugsberch", "cbNichtVstAbzugsberechtigt", "nicht Vst. abzugsberechtigt");
    cbSpendenkonto = StammHaken(this, f, "IstSpendenkonto", "cbSpendenkonto", "Spenden von &Privatpersonen:");
    cbKammerumlagebefreit = StammHaken(this, f, "Kammerumlagebefreit", "cbKammerumlagebefreit", "Kammerumlagebefreit:");
    nbSprachen = new QPushButton(QStringLiteral("&Sprachen..."), pnClient);
    nbSprachen->setObjectName(QStringLiteral("nbSprachen"));
    f->addRow(QString(), nbSprachen);
    f->addRow(QString(), BelegarchivButton(this));
    ConnectGuarded(nbSprachen, &QPushButton::clicked, [this] { sbFremdsprachenBezeichnungClick(); });

    // The budget position of the state government, digits only, shown zero-padded.
    auto* tsLand = new QWidget;
    tsLand->setObjectName(QStringLiteral("tsLandesregierung"));
    pcSeiten->addTab(tsLand, QStringLiteral("Landesregierung"));
    auto* lf = new QFormLayout(tsLand);
    seitenKopf(lf);
    // stellen serves twice, as the longest input and as the width to which nachRefresh pads the
    // number. A stored 42 in the five-digit Ansatz appears as 00042.
    struct TLandFeld {
        const char* feld;
        const char* name;
        const char* caption;
        int stellen;
    };
    int i = 0;
    for (const TLandFeld& l : {TLandFeld {"Land_Ansatz", "edLandAnsatz", "Ansatz:", 5}, TLandFeld {"Land_Finanzkz", "edLandFinanzkz", "Finanzk:", 1},
                               TLandFeld {"Land_Haushaltsstelle", "edLandHaushaltsstelle", "Haushaltsstelle:", 1},
                               TLandFeld {"Land_Konto", "edLandKonto", "Konto:", 7}}) {
        auto* e = StammTextFeld<TMkEdit>(this, lf, l.feld, l.name, l.caption, l.stellen);
        // Only digits can be typed; an empty text stays allowed.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
        edLand[i] = e;
        // Kept beside the field, because nachRefresh needs the width again to show the leading
        // zeros.
        landStellen[i++] = l.stellen;
    }

    // Defaults for bookings without a personal account: the central bank's service statistics.
    auto* tsOeNB = new QWidget;
    tsOeNB->setObjectName(QStringLiteral("tsOeNB"));
    pcSeiten->addTab(tsOeNB, QStringLiteral("OeNB / Ausl. / LSE"));
    auto* of = new QFormLayout(tsOeNB);
    seitenKopf(of);
    of->addRow(new QLabel(QStringLiteral("Vorgabewerte bei Buchung ohne Personenkonto:"), pnClient));
    edOeNBLeistungsart = new TStammVerweis(
        this, of, "edOeNBLeistungsart", QStringLiteral("&Dienstleistungsart:"), "OeNB_Leistungsart_ID", OeNBLeistungsartVerweis(), 9);
    edOeNBLeistungsart->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    edOeNBNation = new TStammVerweis(this, of, "edOeNBNation", QStringLiteral("Nation:"), "OeNB_Leist_Nation_ID", NationVerweis(), 3);
    auto* richtung = new QWidget(pnClient);
    auto* rl = new QHBoxLayout(richtung);
    rl->setContentsMargins(0, 0, 0, 0);
    rbOeNBExport = new QRadioButton(QStringLiteral("Dienstleistungsexport"), richtung);
    rbOeNBExport->setObjectName(QStringLiteral("rbOeNBExport"));
    rbOeNBImport = new QRadioButton(QStringLiteral("Dienstleistungsimport"), richtung);
    rbOeNBImport->setObjectName(QStringLiteral("rbOeNBImport"));
    rl->addWidget(rbOeNBExport);
    rl->addWidget(rbOeNBImport);
    rl->addStretch(1);
    of->addRow(QString(), richtung);
    for (QRadioButton* rb : {rbOeNBExport, rbOeNBImport})
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    cbMwstNationAbfragen = StammHaken(this, of, "Mwst_Nation_Abfragen", "cbMwstNationAbfragen", "Bestimmungs-/Liefernation immer abfragen");
    // The statistics office's survey of trial balances: the account's feature and its "of which"
    // feature, each with what the code means below it.
    auto lseFeld = [this, of](const char* name, const QString& caption, QLabel*& label, QLabel*& info) {
        // Creates an editable box with a line of explanation below it. A code that is not in the
        // list may be typed, and NoInsert keeps such a code from joining the list.
        auto* c = new QComboBox(pnClient);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(30);
        StammGross(c->lineEdit());
        label = new QLabel(caption, pnClient);
        label->setBuddy(c);
        of->addRow(label, c);
        info = new QLabel(pnClient);
        info->setObjectName(QString::fromLatin1(name) + QStringLiteral("Info"));
        info->setWordWrap(true);
        of->addRow(QString(), info);
        // The codes come from a hook. Without it the box has no entries but still accepts typed
        // codes.
        if (LSEMerkmalCodes())
            c->addItems(LSEMerkmalCodes()());
        // This signal also follows text set by the program, so the explanation stays right after
        // loading. Marking the data as changed hangs on the two user signals below instead.
        connect(c, &QComboBox::editTextChanged, this, [this] { lseInfosZeigen(); });
        connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        connect(c, &QComboBox::activated, this, [this] { SetDirtyData(true); });
        return c;
    };
    QLabel* lbLSEMerkmal = nullptr;
    edLSEMerkmal = lseFeld("edLSEMerkmal", QStringLiteral("LSE Merkmal:"), lbLSEMerkmal, lbLSEMerkmalInfo);
    edLSEDavonMerkmal = lseFeld("edLSEDavonMerkmal", QStringLiteral("LSE \"Davon\":"), lbLSEDavonMerkmal, lbLSEDavonMerkmalInfo);



    // The fixed-asset defaults of accounts that carry assets.
    tsAfa = new QWidget;
    tsAfa->setObjectName(QStringLiteral("tsAfa"));
    // Inserted at index 2, the page stands between the state government and the statistics page
    // although it is built after both. FormShow finds it by indexOf and not by this number.
    pcSeiten->insertTab(2, tsAfa, QStringLiteral("AfA"));
    auto* af = new QFormLayout(tsAfa);
    seitenKopf(af);
    edAfaNutzungsdauer = new TMkNumericEdit(pnClient);
    edAfaNutzungsdauer->setObjectName(QStringLiteral("edAfaNutzungsdauer"));
    edAfaNutzungsdauer->SetDecimalLen(1);
    edAfaNutzungsdauer->SetSigned(true);
    edAfaNutzungsdauer->SetShowZero(true);
    {
        auto* lb = new QLabel(QStringLiteral("&AfA Nutzungsdauer:"), pnClient);
        lb->setBuddy(edAfaNutzungsdauer);
        af->addRow(lb, edAfaNutzungsdauer);
    }
    connect(edAfaNutzungsdauer, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    connect(edAfaNutzungsdauer, &QLineEdit::editingFinished, this, [this] {
        // The rounded value is put back into the field, so the user sees what will be saved: 3.3
        // becomes 3.5 on leaving.
        edAfaNutzungsdauer->SetAsDouble(AfaNutzungsdauerRunden(edAfaNutzungsdauer->GetAsDouble()));
    });
    edAfaAbschreibung = new TStammVerweis(this, af, "edAfaAbschreibung", QStringLiteral("AfA-Abschreibungskonto:"), "Afa_AbschrSachkto_ID",
                                          kAfaSachkonto, 12);
    {
        auto* std = new QWidget(pnClient);
        auto* sl = new QHBoxLayout(std);
        sl->setContentsMargins(0, 0, 0, 0);
        // These two fields show the client's default account for comparison. They are filled by
        // afaStandardKontoZeigen and are not saved with the account.
        edAfaStandardNr = new QLineEdit(std);
        edAfaStandardNr->setObjectName(QStringLiteral("edAfaStandardNr"));
        edAfaStandardBez = new QLineEdit(std);
        edAfaStandardBez->setObjectName(QStringLiteral("edAfaStandardBez"));
        for (QLineEdit* e : {edAfaStandardNr, edAfaStandardBez}) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        sl->addWidget(edAfaStandardNr, 1);
        sl->addWidget(edAfaStandardBez, 3);
        af->addRow(QStringLiteral("Standard AfA-Abschreibungskonto:"), std);
    }
    edAfaIndirekt = new TStammVerweis(this, af, "edAfaIndirekt", QStringLiteral("Konto für indirekte AfA:"), "Afa_IndAbschrKto_ID",
                                      kAfaSachkonto, 12);
    edAfaKalk = new TStammVerweis(this, af, "edAfaKalk", QStringLiteral("Konto für kalk. AfA:"), "Afa_KalkAfaKto_ID", kAfaSachkonto, 12);
    edAfaDegressiv = new TStammVerweis(this, af, "edAfaDegressiv", QStringLiteral("Konto für degressive AfA:"), "Afa_AbDegSachkto_ID",
                                       kAfaSachkonto, 12);
    auto* gbAfaArt = new QGroupBox(QStringLiteral("Art"), pnClient);
    gbAfaArt->setObjectName(QStringLiteral("rgTeilwertberechnung"));
    auto* gal = new QVBoxLayout(gbAfaArt);
    // As with the VAT kinds, the position is the stored value: afaArt returns the index and
    // vorRestore casts it to TAfAArt.
    const char* const afaArten[4] = {"Normal", "GWG", "Wertpapier", "Grundstück (kein Teilwert)"};
    for (int i = 0; i < 4; ++i) {
        rbAfaArt[i] = new QRadioButton(QString::fromUtf8(afaArten[i]), gbAfaArt);
        rbAfaArt[i]->setObjectName(QStringLiteral("rbAfaArt%1").arg(i));
        gal->addWidget(rbAfaArt[i]);
        connect(rbAfaArt[i], &QRadioButton::clicked, this, [this] {
            SetDirtyData(true);
            TApplication::Instance().Guard(this, [this] { afaArtGewaehlt(); });
        });
    }
    af->addRow(gbAfaArt);
    // The low-value sums of the three years before the fixed-asset start; kept off the page.
    for (int i = 0; i < 3; ++i) {
        edAfaTeilwert[i] = new TMkNumericEdit(pnClient);
        edAfaTeilwert[i]->setObjectName(QStringLiteral("edAfaTeilwertVJ%1").arg(i + 1));
        edAfaTeilwert[i]->SetDecimalLen(2);
        edAfaTeilwert[i]->SetSigned(true);
        edAfaTeilwert[i]->SetPunctuated(true);
        lbAfaTeilwert[i] = new QLabel(pnClient);
        lbAfaTeilwert[i]->setObjectName(QStringLiteral("lbAfaTeilwertVJ%1").arg(i + 1));
        lbAfaTeilwert[i]->setBuddy(edAfaTeilwert[i]);
        af->addRow(lbAfaTeilwert[i], edAfaTeilwert[i]);
        // Hidden, but still part of the data flow: vorRestore writes the three sums back at each
        // save. nachRefresh must therefore keep loading them, or saving would replace the stored
        // sums with empty ones.
        edAfaTeilwert[i]->setVisible(false);
        lbAfaTeilwert[i]->setVisible(false);
        connect(edAfaTeilwert[i], &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
        connect(edAfaTeilwert[i], &QLineEdit::editingFinished, this, [this, i] { TApplication::Instance().Guard(this, [this, i] { afaTeilwertVerlassen(i); }); });
    }

    // The group account of the consolidation, on a page of its own.
    tsKonzern = new QWidget;
    tsKonzern->setObjectName(QStringLiteral("tsKonzernsachkonto"));
    pcSeiten->addTab(tsKonzern, QStringLiteral("Konzernsachkonto"));
    auto* kf = new QFormLayout(tsKonzern);
    seitenKopf(kf);
    // The group account follows the kind: balance-sheet or P&L group accounts to choose from.
    const TStammVerweis::TDef konzern {
        TBaseKonzernSachkonto::StaticClass(),
        [this] {
            // Evaluated when the list is opened, so changing the kind beforehand changes which
            // group accounts are offered.
            return rbKontoartBestand->isChecked() ? TFormClass::Of<TfmKonzernsachkontoBilanzB>() : TFormClass::Of<TfmKonzernsachkontoGuVB>();
        },
        [](const QString& t, int8_t& k, TKeyBuffer& key) { TBaseKonzernSachkonto::MakeKeyKontonummer(k, key, t); },
        [](TRecord* r) { return static_cast<TBaseKonzernSachkonto*>(r)->LKtonr(); },
        [](TRecord* r) { return static_cast<TBaseKonzernSachkonto*>(r)->LBezeichnung(); }};
    edKonzernsachkonto = new TStammVerweis(this, kf, "edKonzernsachkonto", QStringLiteral("&KonzernKto:"), "KonzSachkonto_ID", konzern, 14);
    edKonzernsachkonto->schreiben = [](TRecord* k, TRecord* ziel) {
        static_cast<TSachkonto*>(ziel)->SKonzernSachkonto(static_cast<TBaseKonzernSachkonto*>(k));
    };
    // Runs before a typed number is resolved, so an unknown group account can be created first and
    // then be found.
    edKonzernsachkonto->vorAufloesen = [this] { konzernsachkontoAnlegen(); };

    // An account number never begins with blanks.
    connect(edKtonr, &QLineEdit::editingFinished, this, [this] { ktonrOhneFuehrendeLeerzeichen(); });
    // The page heads repeat these three fields and follow once a field is left, not with each key.
    for (QLineEdit* e : {static_cast<QLineEdit*>(edKtonr), static_cast<QLineEdit*>(edMatchcode), static_cast<QLineEdit*>(edBezeichnung)})
        connect(e, &QLineEdit::editingFinished, this, [this] { seitenKopfZeigen(); });
    // toggled is used here because it also reports changes made by the program, such as the kind
    // that kontoartAusKontoklasse derives from the number. With clicked the page heads would keep
    // the old kind.
    for (QRadioButton* rb : {rbKontoartBestand, rbKontoartGuV})
        connect(rb, &QRadioButton::toggled, this, [this] { seitenKopfZeigen(); });
    // eventFilter notes the number on entering and adjusts the chamber levy exemption on leaving.
    edKtonr->installEventFilter(this);
    connect(edKtonr, &QLineEdit::textEdited, this, [this] {
        // Has to run before the cost check below, which reads the kind from the radio buttons.
        kontoartAusKontoklasse();
        // A new account's cost-accounting fields open once its number gave it a kind.
        if (LSachkonto()->fID == 0)
            TApplication::Instance().Guard(this, [this] { KoreZuordnungPruefen(); });
    });

    // The account's movements, after the account was saved.
    if (pmDetail)
        pmDetail->addSeparator();
    miKontobewegungen = new QAction(QStringLiteral("Kontobewegungen..."), this);
    miKontobewegungen->setObjectName(QStringLiteral("miKontobewegungen"));
    miKontobewegungen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    miKontobewegungen->setShortcutContext(Qt::WindowShortcut);
    addAction(miKontobewegungen);
    if (pmDetail)
        pmDetail->addAction(miKontobewegungen);
    connect(miKontobewegungen, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { miKontobewegungenClick(); }); });

    // nachInit hangs on the event before the initialisation and switches the cost check off; the
    // handler of onAfterInit further down switches it on again. In between, controls can change
    // without questions about cost rows.
    dsDataSource->onBeforeInit = TNotifyEvent(this, &TfmSachkontoD::nachInit);
    dsDataSource->onAfterRead = TNotifyEvent(this, &TfmSachkontoD::nachRead);
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, &TfmSachkontoD::vorRefresh);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmSachkontoD::nachRefresh);
    // The two restore handlers share the work of a save: vorRestore brings the controls into the
    // record, nachRestore then judges the record's IDs.
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmSachkontoD::vorRestore);
    dsDataSource->onAfterRestore = TNotifyEvent(this, &TfmSachkontoD::nachRestore);
    // Once the account is being written its kind no longer follows the typed number, so a later
    // correction of the number cannot turn it into another kind of account.
    dsDataSource->onBeforeWrite = TNotifyEvent(this, this, [this](QObject*) { CanChangeGuV = false; });
    dsDataSource->onAfterInit = TNotifyEvent(this, this, [this](QObject*) { CanCheckKore = true; });
    dsDataSource->onAfterWrite = TNotifyEvent(this, &TfmSachkontoD::nachWrite);
    activeControls->activeAtNew = edKtonr;
    activeControls->activeAtChange = edKtonr;
    resize(560, 640);
}

// Handles four things that signals do not cover: the position of mouse presses in the cost list,
// keys and focus of the open in-place editor, entering and leaving the cost-accounting box, and
// entering and leaving the account number. Returning true consumes an event; the others go on to
// the base class.
bool TfmSachkontoD::eventFilter(QObject* watched, QEvent* event)
{
    // Fields placed on their page while the form is still being built.
    if (!lvKostenstellen)
        return TFormBaseGeloeschtD::eventFilter(watched, event);
    // The second press of a double-click is a mouse-down of its own.
    if (watched == lvKostenstellen->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Kept because lvKostenstellenDblClick gets no event and needs the position to tell which
        // column was hit.
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        SaveMouseX = p.x();
        SaveMouseY = p.y();
    }
    if (watched == lvKostenstellen->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        TApplication::Instance().Guard(this, [this] { lvKostenstellenDblClick(); });
        // Consumed, so the tree does not add its own reaction to the double-click.
        return true;
    }
    // Only the open editor is watched. editorBeenden sets fEditor to -1 before it hides the
    // widget, so the focus loss caused by hiding does not come in here a second time.
    if (fEditor >= 0 && watched == editorWidget(fEditor)) {
        // Esc ends the editing, not the form.
        if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Accepting the override makes Qt deliver Esc to the editor as an ordinary key press,
            // handled below, instead of using it as a shortcut of the window.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // How the editor is left: 1 forward, 6 back, 8 row up, 9 row down.
            int code = 0;
            // Shift+Tab may arrive as Backtab or as Tab with the shift modifier, so both forms are
            // told apart from a plain Tab. Up and Down stay with the kind box while its list is
            // open, where they choose an entry.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier)))
                code = 1;
            else if (k->key() == Qt::Key_Backtab || (k->key() == Qt::Key_Tab && (k->modifiers() & Qt::ShiftModifier)))
                code = 6;
            else if (k->key() == Qt::Key_Up && !(watched == edLinkedTyp && edLinkedTyp->view()->isVisible()))
                code = 8;
            else if (k->key() == Qt::Key_Down && !(watched == edLinkedTyp && edLinkedTyp->view()->isVisible()))
                code = 9;
            if (code != 0 || k->key() == Qt::Key_Escape) {
                TApplication::Instance().Guard(this, [this, code] {
                    // Code 0 is left over for Esc: the input is dropped and the focus returns to
                    // the list.
                    if (code == 0) {
                        editorBeenden(true);
                        editierenEnde();
                    } else {
                        editorStop(code);
                    }
                });
                // Consumed, so that Enter or Tab does not also move the focus away from the editor
                // just opened in the next column.
                return true;
            }
        }
        if (event->type() == QEvent::FocusOut) {
            // Enter reaches the editor as the application's move to the next control.
            const Qt::FocusReason grund = static_cast<QFocusEvent*>(event)->reason();
            // A focus change by Tab counts like the key itself and opens the neighbouring column.
            // Switching windows, opening a popup or the menu bar leaves the editor open; other
            // ways of losing the focus save and close it.
            if (grund == Qt::TabFocusReason || grund == Qt::BacktabFocusReason)
                TApplication::Instance().Guard(this, [this, grund] { editorStop(grund == Qt::TabFocusReason ? 1 : 6); });
            else if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && grund != Qt::MenuBarFocusReason)
                TApplication::Instance().Guard(this, [this] { editorBeenden(false); });
        }
    }
    // Remembers the choice on entering. edKoreKontoExit compares with it to see a change and goes
    // back to it when saving fails.
    if (watched == cbKore && event->type() == QEvent::FocusIn)
        KoreEnterText = cbKore->currentText();
    // Leaving the field for another control of the form, not for a message or the field's list.
    if (watched == cbKore && event->type() == QEvent::FocusOut && CanCheckKore && isVisible()) {
        // Switching windows or opening the box's own list also takes the focus away. Checking then
        // could ask about deleting rows while the user is still choosing.
        const Qt::FocusReason grund = static_cast<QFocusEvent*>(event)->reason();
        if (grund != Qt::ActiveWindowFocusReason && grund != Qt::PopupFocusReason && grund != Qt::MenuBarFocusReason)
            TApplication::Instance().Guard(this, [this] { edKoreKontoExit(); });
    }
    // One variable serves both fields, because only one of them can hold the focus at a time.
    if (event->type() == QEvent::FocusIn && (watched == edKtonr || watched == edMwstNation->edit))
        EnterText = static_cast<QLineEdit*>(watched)->text();
    // The chamber levy follows a changed number: accounts of class 0 are exempt.
    if (event->type() == QEvent::FocusOut && watched == edKtonr && edKtonr->text() != EnterText) {
        // Blanks are ignored: " 0400" counts as class 0 and sets the tick, while 4000 removes it.
        const bool befreit = edKtonr->text().trimmed().startsWith(u'0');
        if (cbKammerumlagebefreit->isChecked() != befreit) {
            cbKammerumlagebefreit->setChecked(befreit);
            SetDirtyData(true);
        }
        // The new text becomes the base for the next comparison. A tick the user changes
        // afterwards survives leaving the number field again, as long as the number itself stays
        // the same.
        EnterText = edKtonr->text();
    }
    return TFormBaseGeloeschtD::eventFilter(watched, event);
}

// Puts both switches into their resting state before a record is set up. vorRefresh opens
// CanChangeGuV again for new accounts, and onAfterInit or nachRead opens CanCheckKore.
void TfmSachkontoD::nachInit(QObject*)
{
    CanChangeGuV = false;
    CanCheckKore = false;
}

// Notes the ID and number as stored. For a copy these belong to the model, and DoBeforeSave and
// nachWrite later use them to find the model's rows and to notice a changed number.
void TfmSachkontoD::nachRead(QObject* sender)
{
    TFormBaseGeloeschtD::dsAfterRead(sender);
    FOrigSachkontoID = LSachkonto()->fID;
    FOrigSachkontoKtonr = LSachkonto()->LKtonr();
    // A stored account may have its cost rows checked at once; one without an ID waits for
    // onAfterInit.
    if (LSachkonto()->fID != 0)
        CanCheckKore = true;
    KstListeLaden();
}

// Completes the record before nachRefresh shows it, so a default currency appears in the field
// like a stored one.
void TfmSachkontoD::vorRefresh(QObject* sender)
{
    TFormCustomMerkmalDetail::dsBeforeRefresh(sender);
    // The kind follows the typed number only for a new account that has no ID yet. In the other
    // modes the value set by nachInit stays.
    if (mode() == dmNew || mode() == dmNewAndGoBack)
        CanChangeGuV = LSachkonto()->fID == 0;
    // An account without currency keeps the client's primary currency.
    if (LSachkonto()->fWaehrung_1_ID == 0 && mandantInland && mandantInland->Waehrung_Primaer())
        if (auto w = StammRecordZuID(TBaseWaehrung::StaticClass(), mandantInland->Waehrung_Primaer()->ID))
            LSachkonto()->SWaehrung(static_cast<TBaseWaehrung*>(w.get()));
}

// Fills the controls from the record. The radio buttons and lookup fields come first, because the
// calls after them decide from the controls, not from the record, what is open or locked.
void TfmSachkontoD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    TSachkonto* s = LSachkonto();
    // Any kind other than saAufwand is shown as a balance-sheet account.
    rbKontoartBestand->setChecked(s->LArt_Nr() != saAufwand);
    rbKontoartGuV->setChecked(s->LArt_Nr() == saAufwand);
    // -1 stands for no stored kind and is shown as the first button. The clamp keeps an unexpected
    // number inside the array of three.
    const int mwa = s->fMwst_Art_ID == -1 ? 0 : std::clamp(int(s->LMwst_Art_Nr()), 0, 2);
    rbMwstArt[mwa]->setChecked(true);
    cbKore->setCurrentIndex(s->fKostenrechnung_ID == -1 ? 0 : std::clamp(int(s->LKostenrechnung_Nr()), 0, 3));
    for (TStammVerweis* v : {edMwstNation, edMwstBereich, edMwstProzent, edLieferart, edWaehrung, edKonzernsachkonto, edOeNBLeistungsart, edOeNBNation,
                             edAfaAbschreibung, edAfaIndirekt, edAfaKalk, edAfaDegressiv})
        v->Anzeigen();
    // The currency edWaehrungGeaendert compares with, so that leaving the field unchanged does not
    // write the limits again.
    fVorigeWaehrung = s->fWaehrung_1_ID;
    edAutoEuro->setText(StammEnumKurz(s->fWaehrung_Auto_ID));
    lbAutoEuroText->setText(StammEnumText(s->fWaehrung_Auto_ID));
    // Needs the currency already shown above, since it asks edWaehrung for its record.
    waehrungFreigabe();
    edAfaNutzungsdauer->SetAsDouble(Currency(s->fAfa_Abschr_Dauer).ToDouble());
    rbAfaArt[s->fAfa_Art_ID == -1 ? 0 : std::clamp(int(s->LAfa_Art_Nr()), 0, 3)]->setChecked(true);
    // The sums' home-currency side depends on the client's currency data.
    if (mandantInland) {
        const Currency tw[3] = {s->LAfa_Teilwert_VJ1(), s->LAfa_Teilwert_VJ2(), s->LAfa_Teilwert_VJ3()};
        for (int i = 0; i < 3; ++i)
            edAfaTeilwert[i]->SetAsCurrency(tw[i]);
    }
    (bool(s->fOeNB_IstExport) ? rbOeNBExport : rbOeNBImport)->setChecked(true);
    // Base for the nation field's comparison. Without it the first change event could look like
    // another nation and empty the stored rate.
    EnterText = edMwstNation->edit->text();
    kontoartFreigabe();
    const bool bilanz = rbKontoartBestand->isChecked();
    edKoreEingabe->setText(StammEnumKurz(s->fKore_Eingabeart_ID));
    if (mode() == dmNew || mode() == dmNewAndGoBack) {
        // A new account's split waits for the cost-accounting check.
        koreFreigeben(false);
        // KoreZuordnungPruefen opens the list again once the check has run for the new account.
        lvKostenstellen->setEnabled(false);
    } else {
        koreFreigeben(!bilanz);
    }
    // May also fill an empty nation, area and rate with proposals when the account is taxable.
    mwstArtAnpassen();
    cbSkontosperre->setEnabled(true);
    for (int i = 0; i < 4; ++i) {
        const int32_t werte[4] = {s->fLand_Ansatz, s->fLand_Finanzkz, s->fLand_Haushaltsstelle, s->fLand_Konto};
        edLand[i]->setText(QStringLiteral("%1").arg(werte[i], landStellen[i], 10, QLatin1Char('0')));
    }
    edSummen->setText(StammEnumKurz(s->fSummenbildung_ID));
    lbSummenText->setText(StammEnumText(s->fSummenbildung_ID));
    // Comes after the currency is in place and marks the limits as not typed.
    saldoGrenzenZeigen();
    seitenKopfZeigen();
    opVerwaltungFreigeben();
    afaArtGewaehlt();
    afaTeilwertLabels();
    basisTexteZeigen();
    edLSEMerkmal->setCurrentText(s->LLSEMerkmalCode().trimmed());
    edLSEDavonMerkmal->setCurrentText(s->LLSEMerkmalDavonCode().trimmed());
    lseInfosZeigen();
    KstListeLaden();
    // Runs last, because it may ask whether rows that contradict the account's setting should be
    // deleted. By then kind, cost setting and list show what the question is about.
    if (mode() == dmModel || mode() == dmChange || mode() == dmView || mode() == dmViewDis)
        KoreZuordnungPruefen();
}

// Derives the kind from the first digit of the number while a new account is typed. Each digit has
// its own flag in the client's data; a text that starts with something else leaves the kind alone.
void TfmSachkontoD::kontoartAusKontoklasse()
{
    const QString t = edKtonr->text().trimmed();
    if (!CanChangeGuV || t.isEmpty() || !t.at(0).isDigit() || !firmenStamm)
        return;
    // The digit is the index: a number beginning with 4 reads fGuV_Bilanz4. Ten entries cover the
    // digits 0 to 9.
    const TLogical* flags[] = {&firmenStamm->fGuV_Bilanz0, &firmenStamm->fGuV_Bilanz1, &firmenStamm->fGuV_Bilanz2,
                               &firmenStamm->fGuV_Bilanz3, &firmenStamm->fGuV_Bilanz4, &firmenStamm->fGuV_Bilanz5,
                               &firmenStamm->fGuV_Bilanz6, &firmenStamm->fGuV_Bilanz7, &firmenStamm->fGuV_Bilanz8,
                               &firmenStamm->fGuV_Bilanz9};
    const bool guv = bool(*flags[t.at(0).digitValue()]);
    // Leaving here when the kind already fits keeps each further digit from resetting the cost
    // setting through kontoartGewaehlt.
    if (guv == rbKontoartGuV->isChecked())
        return;
    (guv ? rbKontoartGuV : rbKontoartBestand)->setChecked(true);
    // setChecked does not raise clicked, so the consequences of the new kind are triggered by
    // hand.
    kontoartGewaehlt();
}

// Decides whether the kind may still be changed. A new account is open and a copy is locked; a
// stored one is open while it has neither a movement nor a balance.
void TfmSachkontoD::kontoartFreigabe()
{
    bool an = true;
    if (mode() == dmModel)
        an = false;
    else if (mode() != dmNew && mode() != dmNewAndGoBack) {
        // Posted to, or carrying a balance, the account keeps its kind.
        TKonto* k = LSachkonto()->LKontoWoPB();
        // Without an account row nothing can have been posted, and the kind stays open.
        if (k && k->fID != 0) {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRKonto(k->fID);
            b.GetPB()->Get(9);
            // The read can stop at a movement of another account, so its ID has to match before it
            // counts.
            const bool bewegt = b.GetPB()->status() == 0 && b.fKonto_ID == k->fID;
            an = !bewegt && k->LLetzter_Saldo() == Currency(0);
        }
    }
    // Comes after the other rules, so the internal administrator may change the kind in spite of
    // them.
    an = an || InternerAdmin;
    rbKontoartBestand->setEnabled(an);
    rbKontoartGuV->setEnabled(an);
}

// Takes over a newly chosen kind. Existing cost rows are not touched here; DoOk and the other
// callers of KoreZuordnungPruefen ask about them later.
void TfmSachkontoD::kontoartGewaehlt()
{
    TSachkonto* s = LSachkonto();
    if (rbKontoartBestand->isChecked()) {
        s->SArt_Nr(saBestand);
        // Balance-sheet accounts carry no cost accounting.
        cbKore->setCurrentIndex(kkOhne);
        // Box and record are set together, because changing the index from the program does not
        // raise activated.
        s->SKostenrechnung_Nr(kkOhne);
        s->SKore_Eingabeart_Nr(sbAufteilung);
        koreFreigeben(false);
    } else {
        s->SArt_Nr(saAufwand);
        // Becoming a P&L account only opens the cost fields. Their value stays until the user
        // picks one.
        koreFreigeben(true);
    }
    opVerwaltungFreigeben();
}

// Open-item management belongs to balance-sheet accounts, and the box is locked there too for a
// client in fEinAus_Modus.
void TfmSachkontoD::opVerwaltungFreigeben()
{
    if (rbKontoartBestand->isChecked()) {
        cbOPVerwaltung->setEnabled(!(firmenStamm && bool(firmenStamm->fEinAus_Modus)));
    } else {
        cbOPVerwaltung->setEnabled(false);
        if (cbOPVerwaltung->isChecked()) {
            // The tick and the record field are both cleared, so an account that turns into a P&L
            // account does not keep the setting behind a locked box.
            cbOPVerwaltung->setChecked(false);
            LSachkonto()->fOP_Verwaltung = false;
        }
    }
}

// The button index is the value of the VAT kind. With no button checked the result is 0, the same
// as not taxable.
int TfmSachkontoD::mwstArt() const
{
    for (int i = 0; i < 3; ++i)
        if (rbMwstArt[i]->isChecked())
            return i;
    return 0;
}

// Reacts to a click on a VAT kind. Clicking the kind that is already stored changes nothing and
// does not mark the account as changed.
void TfmSachkontoD::mwstArtClick(int art)
{
    TSachkonto* s = LSachkonto();
    // A record without a stored kind counts as different from each button, so the first click is
    // always written.
    if (s->fMwst_Art_ID == -1 || int(s->LMwst_Art_Nr()) != art) {
        s->SMwst_Art_Nr(TMwstart(art));
        SetDirtyData(true);
        mwstArtAnpassen();
    }
    // Without a service kind, input tax proposes an import of services, output tax an export.
    if (edOeNBLeistungsart->edit->text().trimmed().isEmpty()) {
        if (art == maVorsteuer)
            rbOeNBImport->setChecked(true);
        else if (art == maUmsatzsteuer)
            rbOeNBExport->setChecked(true);
    }
}

void TfmSachkontoD::mwstArtAnpassen()
{
    adjust_Mwst_ArtExt(edMwstNation, edMwstBereich, edMwstProzent, cbProzentfix, cbNichtVstAbzugsberechtigt, mwstArt(), edLieferart);
    // The call above may have filled in a nation itself. Taking it as the new base keeps the next
    // change event from reading it as the user's change and emptying the rate just proposed.
    EnterText = edMwstNation->edit->text();
}

// Opens, locks and prefills the VAT fields by kind. It works on the controls passed in, whose
// names hide the form's own. edMwstProzent, edLieferart and the two boxes may be nullptr, whereas
// nation and area are needed as soon as the kind is taxable.
void TfmSachkontoD::adjust_Mwst_ArtExt(TStammVerweis* edMwstNation, TStammVerweis* edMwstBereich, TStammVerweis* edMwstProzent,
                                       TMkCheckBox* cbProzentfix, TMkCheckBox* cbNichtVstAbzugsberechtigt, int mwa,
                                       TStammVerweis* edLieferart)
{
    if (cbNichtVstAbzugsberechtigt) {
        // Only an input tax account can lack the right to deduct, so the tick is removed for the
        // other kinds.
        cbNichtVstAbzugsberechtigt->setEnabled(mwa == maVorsteuer);
        if (mwa != maVorsteuer)
            cbNichtVstAbzugsberechtigt->setChecked(false);
    }
    // Not taxable: the fields are locked but keep their texts, so going back to a taxable kind
    // finds them again. nachRestore clears the stored IDs when such an account is saved.
    if (mwa == maKeine) {
        for (TStammVerweis* v : {edMwstNation, edMwstBereich, edMwstProzent, edLieferart})
            verweisAn(v, false);
        if (cbProzentfix)
            cbProzentfix->setEnabled(false);
        return;
    }
    // An empty nation is proposed from the client's tax office, then from the client's own nation.
    if (edMwstNation->edit->text().trimmed().isEmpty()) {
        QString nation;
        if (firmenStamm && firmenStamm->fHausfinanzamt_ID != 0)
            if (auto h = StammRecordZuID(TBaseHausfinanzamt::StaticClass(), firmenStamm->fHausfinanzamt_ID))
                nation = static_cast<TBaseHausfinanzamt*>(h.get())->LNation_Code().trimmed();
        if (nation.isEmpty() && mandantInland && mandantInland->Nation())
            nation = mandantInland->Nation()->Code.trimmed();
        edMwstNation->edit->setText(nation);
        // Setting the text alone loads no record, and hf below is taken from the resolved one.
        edMwstNation->Aufloesen(false);
    }
    verweisAn(edMwstNation, true);
    verweisAn(edMwstBereich, !(firmenStamm && bool(firmenStamm->fEinAus_Modus)));
    verweisAn(edLieferart, true);
    if (cbProzentfix)
        cbProzentfix->setEnabled(true);
    // nullptr when the nation code names no tax office. The rate field is then locked, since its
    // key would have no valid nation.
    auto* hf = static_cast<TBaseHausfinanzamt*>(edMwstNation->Record());
    // A ticked fix box locks the rate as well. It stays visible and is still filled by the
    // proposal below.
    if (edMwstProzent)
        verweisAn(edMwstProzent, !(cbProzentfix && cbProzentfix->isChecked()) && hf);
    // The smallest possible code as the key makes the read deliver the area with the lowest code
    // as the default.
    if (edMwstBereich->edit->text().trimmed().isEmpty()) {
        auto b = lesen<TBaseMwstBereich>([](int8_t& k, TKeyBuffer& key) { TBaseMwstBereich::MakeKeyCode(k, key, INT32_MIN); }, 9);
        if (b)
            edMwstBereich->Setzen(std::move(b));
    }
    // Proposes a rate only into an empty field: first the leading rate of the tax office,
    // otherwise the rate with the highest code of its nation. With the codes 10 and 20 that would
    // be 20.
    if (edMwstProzent && edMwstProzent->edit->text().trimmed().isEmpty()) {
        if (!hf) {
            verweisAn(edMwstProzent, false);
            return;
        }
        std::unique_ptr<TRecord> satz;
        if (hf->fFuehrendMwstProz_ID != 0)
            satz = StammRecordZuID(TBaseMwstProzent::StaticClass(), hf->fFuehrendMwstProz_ID);
        // Also covers a leading rate whose ID no longer finds a record.
        if (!satz) {
            const QString nation = hf->LNation_Code();
            auto p = lesen<TBaseMwstProzent>([&](int8_t& k, TKeyBuffer& key) { TBaseMwstProzent::MakeKeyNation(k, key, nation, INT32_MAX); }, 11);
            // Searching down from INT32_MAX can end at a rate of another nation when this one has
            // none, so the nation is compared before the record is used.
            if (p && p->LNation_Code().trimmed() == nation.trimmed())
                satz = std::move(p);
        }
        if (satz)
            edMwstProzent->Setzen(std::move(satz));
    }
}

// Removes blanks in front and leaves those behind: "  4000 " becomes "4000 ". The text is set only
// when something was cut, which spares the field a needless change. vorRestore calls it too, since
// a save can start before the field is left.
void TfmSachkontoD::ktonrOhneFuehrendeLeerzeichen()
{
    const QString t = edKtonr->text();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isSpace())
        ++i;
    if (i > 0)
        edKtonr->setText(t.mid(i));
}

// Writes into the record what the controls hold without a field binding. The currency is required;
// raising an error here stops the save before the record is written.
void TfmSachkontoD::vorRestore(QObject*)
{
    ktonrOhneFuehrendeLeerzeichen();
    if (edWaehrung->edit->text().trimmed().isEmpty())
        fehler(QStringLiteral("Das Feld Währung darf nicht leer sein!"), edWaehrung->edit);
    TSachkonto* s = LSachkonto();
    s->SArt_Nr(rbKontoartGuV->isChecked() ? saAufwand : saBestand);
    s->SMwst_Art_Nr(TMwstart(mwstArt()));
    // max covers index -1, a box without a selection, which is stored as kind 0.
    s->SKostenrechnung_Nr(TKoreKonto(std::max(0, cbKore->currentIndex())));
    for (TStammVerweis* v : {edMwstNation, edMwstBereich, edMwstProzent, edLieferart, edWaehrung, edKonzernsachkonto, edOeNBLeistungsart, edOeNBNation,
                             edAfaAbschreibung, edAfaIndirekt, edAfaKalk, edAfaDegressiv})
        v->Schreiben();
    // An empty text leaves the stored kind alone; only a text that names no kind is rejected.
    if (!edAutoEuro->text().trimmed().isEmpty()) {
        const int32_t auto_ = StammEnumID(EIDTAutoEuro, edAutoEuro->text());
        if (auto_ < 0)
            fehler(QStringLiteral("'Euroumstellung' ist ungültig."), edAutoEuro);
        s->fWaehrung_Auto_ID = auto_;
    }
    // A currency outside the euro never switches (the currency is written again for that).
    edWaehrung->Schreiben();
    // Rounded again, because a save can start before the field was left and its own rounding had
    // run.
    s->fAfa_Abschr_Dauer = Currency::FromDouble(AfaNutzungsdauerRunden(edAfaNutzungsdauer->GetAsDouble()));
    s->SAfa_Art_Nr(TAfAArt(afaArt()));
    // Stores the three low-value sums with their alternative-currency amounts, which have no
    // fields of their own on the form.
    for (int i = 0; i < 3; ++i)
        afaTeilwertVerlassen(i);
    s->fOeNB_IstExport = rbOeNBExport->isChecked();
    // Written in upper case and trimmed, whichever way the code got into the box.
    s->SLSEMerkmalCode(edLSEMerkmal->currentText().trimmed().toUpper());
    s->SLSEMerkmalDavonCode(edLSEDavonMerkmal->currentText().trimmed().toUpper());
    if (!edSummen->text().trimmed().isEmpty()) {
        const int32_t summe = StammEnumID(EIDTDrucksumme, edSummen->text());
        if (summe < 0)
            fehler(QStringLiteral("'Summen' ist ungültig."), edSummen);
        s->fSummenbildung_ID = summe;
    }
    // Comes after the currency was written, because the amounts are taken to be in the account's
    // currency as it then stands.
    saldoGrenzenSchreiben();
}

// Checks the record after the controls went into it. The texts alone are not enough: a code that
// was typed but not found leaves the ID at 0 and is caught here.
void TfmSachkontoD::nachRestore(QObject*)
{
    TSachkonto* s = LSachkonto();
    const int mwa = mwstArt();
    // Clears what the locked fields may still show, so an account that is not taxable carries no
    // leftover VAT data.
    if (mwa == maKeine) {
        s->fHausfinanzamt_ID = 0;
        s->fMwst_Bereich_ID = 0;
        s->fMwst_Prozent_ID = 0;
        s->fLieferart_ID = 0;
        s->fMwst_Prozent_Fix = false;
    } else {
        if (s->fHausfinanzamt_ID == 0)
            fehler(QStringLiteral("Das Feld Mwst-Nation darf nicht leer sein!"), edMwstNation->edit);
        if (s->fMwst_Bereich_ID == 0)
            fehler(QStringLiteral("Das Feld Mwst-Bereich darf nicht leer sein!"), edMwstBereich->edit);
        if (s->fMwst_Prozent_ID == 0)
            fehler(QStringLiteral("Das Feld Mwst-Prozent darf nicht leer sein!"), edMwstProzent->edit);
    }
    // Asked only when an existing account is changed: an account used for collecting VAT cannot
    // manage open items as well.
    if (mode() == dmChange && bool(s->fOP_Verwaltung) && s->LMwst_Sammelkonten())
        fehler(QStringLiteral("Bei Mwstsammelkonten ist eine OP-Verwaltung nicht möglich!"), cbOPVerwaltung);
}

// Gives a useful life in steps of half a year and drops the sign. 3.2 / 0.5 = 6.4 rounds to 6 and
// gives 3.0; 3.25 / 0.5 = 6.5 rounds to 7 and gives 3.5; -4 becomes 4.
double TfmSachkontoD::AfaNutzungsdauerRunden(double jahre)
{
    // Whole half years; std::round takes halves away from zero.
    return std::round(std::abs(jahre) / 0.5) * 0.5;
}

// As with mwstArt, the index is the stored kind, and 0 is the answer when no button is checked.
int TfmSachkontoD::afaArt() const
{
    for (int i = 0; i < 4; ++i)
        if (rbAfaArt[i]->isChecked())
            return i;
    return 0;
}

// Adjusts the AfA page to the chosen kind. The sums can be entered for low-value assets only, and
// the standard account shown depends on the kind too.
void TfmSachkontoD::afaArtGewaehlt()
{
    const bool gwg = afaArt() == aaGWG;
    for (int i = 0; i < 3; ++i)
        edAfaTeilwert[i]->setEnabled(gwg);
    // An account for the calculated depreciation can be chosen only when the client has set an
    // account for depreciation during the year.
    edAfaKalk->edit->setEnabled(MandantDivEinstellung && MandantDivEinstellung->LUnterjaehrigAfaKonto_ID() != 0);
    afaStandardKontoZeigen();
}

// A dash in both fields means that the client's settings are not loaded or name no default account
// for this kind.
void TfmSachkontoD::afaStandardKontoZeigen()
{
    TBaseSachkonto* k = nullptr;
    if (MandantDivEinstellung)
        k = afaArt() == aaGWG ? MandantDivEinstellung->LDefaultAfaAbschreibungsKontoGWG() : MandantDivEinstellung->LDefaultAfaAbschreibungsKonto();
    edAfaStandardNr->setText(k ? k->LKtonr().trimmed() : QStringLiteral("-"));
    edAfaStandardBez->setText(k ? k->LBezeichnung().trimmed() : QStringLiteral("-"));
}

// Labels the three sums with their periods, walking back one fiscal year per turn. With a start in
// the year 01.2005 - 12.2005 the labels read 01.2004 - 12.2004, then 2003, then 2002. Without any
// fiscal year they stay without a period.
void TfmSachkontoD::afaTeilwertLabels()
{
    // The fiscal year of the fixed-asset start (the last year without one), and the years before it.
    std::unique_ptr<TBuchungsjahr> bj;
    if (MandantDivEinstellung && BJRegeln::Datum(MandantDivEinstellung->LAFA_StartDatum()).isValid())
        bj = TBuchungsjahr::CreateByDate(MandantDivEinstellung->LAFA_StartDatum());
    if (!bj) {
        auto letztes = std::make_unique<TBuchungsjahr>();
        letztes->GetPB()->SetStatusFilter({9});
        letztes->GetPB()->SetKeyNo(1);
        letztes->GetPB()->First();
        if (letztes->GetPB()->status() == 0)
            bj = std::move(letztes);
    }
    QDate von = bj ? BJRegeln::Datum(bj->LVon_Datum()) : QDate();
    QDate bis = bj ? BJRegeln::Datum(bj->LBis_Datum()) : QDate();
    for (int i = 0; i < 3; ++i) {
        // The day before a year begins lies in the year before it, which also finds fiscal years
        // that differ from the calendar year.
        std::unique_ptr<TBuchungsjahr> vor = von.isValid() ? TBuchungsjahr::CreateByDate(TDateTime::FromDate(von.addDays(-1))) : nullptr;
        if (vor) {
            von = BJRegeln::Datum(vor->LVon_Datum());
            bis = BJRegeln::Datum(vor->LBis_Datum());
        } else if (von.isValid()) {
            // No such year on the books: the year of the same length just before.
            bis = von.addDays(-1);
            // bis has to be set before von moves. From 01.01.2004 the first line gives 31.12.2003
            // and this one 01.01.2003.
            von = von.addYears(-1);
        }
        lbAfaTeilwert[i]->setText(von.isValid() ? QStringLiteral("GWG-Summe ") + von.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" - ")
                                                      + bis.toString(QStringLiteral("MM.yyyy"))
                                                : QStringLiteral("GWG-Summe "));
    }
}

// Stores one sum, with i = 0 for the year directly before the start and i = 2 for the earliest.
// Both currency amounts are written together so they cannot drift apart.
void TfmSachkontoD::afaTeilwertVerlassen(int i)
{
    // The sum in the home currency, and at the buying rate without a date in the alternative one.
    if (!mandantInland)
        return;
    TSachkonto* s = LSachkonto();
    const Currency betrag = edAfaTeilwert[i]->GetAsCurrency();
    // Without a home or an alternative currency the second amount is stored as zero, not left at
    // its old value.
    const Currency alternativ =
        mandantInland->Waehrung_Inland() && mandantInland->Waehrung_Alternativ()
            ? RechenBetragAufAlternativ(betrag, mandantInland->Waehrung_Inland())
            : Currency();
    switch (i) {
    case 0:
        s->SAfa_Teilwert_VJ1(betrag);
        s->SAfa_Teilwert_VJ1_Alternativ(alternativ);
        break;
    case 1:
        s->SAfa_Teilwert_VJ2(betrag);
        s->SAfa_Teilwert_VJ2_Alternativ(alternativ);
        break;
    default:
        s->SAfa_Teilwert_VJ3(betrag);
        s->SAfa_Teilwert_VJ3_Alternativ(alternativ);
        break;
    }
}

void TfmSachkontoD::waehrungFreigabe()
{
    // The changeover exists only for currencies of the euro; an automatic one keeps the currency.
    TSachkonto* s = LSachkonto();
    // nullptr while the currency is not resolved; the changeover fields are then hidden as for a
    // currency outside the euro.
    auto* w = dynamic_cast<TBaseWaehrung*>(edWaehrung->Record());
    const bool eu = s->fWaehrung_1_ID != 0 && w && bool(w->fEU_Waehrung);
    edAutoEuro->setVisible(eu);
    lbAutoEuroText->setVisible(eu);
    if (auto* l = qobject_cast<QFormLayout*>(edAutoEuro->parentWidget() ? edAutoEuro->parentWidget()->layout() : nullptr))
        if (QWidget* lb = l->labelForField(edAutoEuro->parentWidget() == pcSeiten->widget(0) ? edAutoEuro : edAutoEuro->parentWidget()))
            lb->setVisible(eu);
    // The currency is locked only when one is set and its changeover kind is automatic. An account
    // without a currency stays open, as the save requires one.
    edWaehrung->edit->setEnabled(s->fWaehrung_1_ID == 0 || s->fWaehrung_Auto_ID == -1 || s->LWaehrung_Auto_Nr() != aeAutomatisch);
}

// Takes over a new currency. The limits keep their figures and change their meaning: 1000 stays
// 1000, from now on in the new currency.
void TfmSachkontoD::edWaehrungGeaendert()
{
    TSachkonto* s = LSachkonto();
    // Written first, because the comparison below looks at the ID in the record and not at the
    // text of the field.
    edWaehrung->Schreiben();
    if (s->fWaehrung_1_ID != fVorigeWaehrung) {
        fVorigeWaehrung = s->fWaehrung_1_ID;
        // Shown again because writing the currency can also change the changeover kind in the
        // record.
        edAutoEuro->setText(StammEnumKurz(s->fWaehrung_Auto_ID));
        lbAutoEuroText->setText(StammEnumText(s->fWaehrung_Auto_ID));
        // The limits as typed, now in the new currency.
        if (mandantInland) {
            // Set by hand, since saldoGrenzenSchreiben returns at once for limits that count as
            // not typed.
            fGrenzenGetippt = true;
            saldoGrenzenSchreiben();
            saldoGrenzenZeigen();
        }
    }
    waehrungFreigabe();
}

// Takes over a new changeover kind. An unfinished or unknown text is ignored here and reported
// when vorRestore runs.
void TfmSachkontoD::edAutoEuroGeaendert()
{
    TSachkonto* s = LSachkonto();
    const int32_t id = StammEnumID(EIDTAutoEuro, edAutoEuro->text());
    if (id < 0)
        return;
    // Also the way out for the second call, when the list's callback and leaving the field both
    // report the same choice.
    if (id == s->fWaehrung_Auto_ID)
        return waehrungFreigabe();
    // The limits keep their values in the account's currency across the switch.
    const Currency minP = edMinSaldo->GetAsCurrency(), maxP = edMaxSaldo->GetAsCurrency();
    s->fWaehrung_Auto_ID = id;
    waehrungFreigabe();
    if (!mandantInland)
        return;
    // Puts back the amounts read before the switch; the next lines store them again under the new
    // kind and show the result.
    edMinSaldo->SetAsCurrency(minP);
    edMaxSaldo->SetAsCurrency(maxP);
    fGrenzenGetippt = true;
    saldoGrenzenSchreiben();
    saldoGrenzenZeigen();
}

// Adds a read-only line with four fields to a page. It is called once for each page after the
// first, so fKopf grows in groups of four, and the running number gives the fields the names
// edKopf0 to edKopf15.
void TfmSachkontoD::seitenKopf(QFormLayout* f)
{
    auto* kopf = new QWidget(pnClient);
    auto* hl = new QHBoxLayout(kopf);
    hl->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto* e = new QLineEdit(kopf);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setObjectName(QStringLiteral("edKopf%1").arg(fKopf.size()));
        // The third field holds the account's name and gets three times the width of the others.
        hl->addWidget(e, i == 2 ? 3 : 1);
        fKopf.push_back(e);
    }
    f->addRow(kopf);
}

void TfmSachkontoD::seitenKopfZeigen()
{
    // Number, match code, name and kind as the first page shows them.
    const QString texte[4] = {edKtonr->text(), edMatchcode->text(), edBezeichnung->text(),
                              rbKontoartGuV->isChecked() ? rbKontoartGuV->text() : rbKontoartBestand->text()};
    // Each group of four repeats number, match code, name and kind, so the remainder picks the
    // text: field 6 is 6 % 4 = 2, the name on the second head line.
    for (size_t i = 0; i < fKopf.size(); ++i)
        fKopf[i]->setText(texte[i % 4]);
    // For a fixed-asset account the second feature counts the additions.
    lbLSEDavonMerkmal->setText(TSachkonto::IstAnlagegutSachkontoKtonr(texte[0].trimmed()) ? QStringLiteral("LSE \"Zugang\"")
                                                                                          : QStringLiteral("LSE \"Davon\":"));
}

void TfmSachkontoD::lseInfosZeigen()
{
    lbLSEMerkmalInfo->setText(TLSEsaldenlisteInfos::MerkmalInfo(edLSEMerkmal->currentText().trimmed()));
    lbLSEDavonMerkmalInfo->setText(TLSEsaldenlisteInfos::MerkmalInfo(edLSEDavonMerkmal->currentText().trimmed()));
}

void TfmSachkontoD::basisTexteZeigen()
{
    // Nothing to tell for an account not yet saved or without its account row.
    static const char* const arten[] = {"Undefiniert", "Erträge", "Aufwände", "Geldkonto", "Verrechnungskonto", "Anlagekonto",
                                        "Aufwände (mit WEB)", "Privatkonto", "Aktiva", "Passiva"};
    TSachkonto* s = LSachkonto();
    // An account without an ID is not asked for its row, so konto stays 0 and both fields are
    // emptied.
    TKonto* k = s->fID != 0 ? s->LKontoWoPB() : nullptr;
    const int32_t konto = k ? int32_t(k->fID) : 0;
    const auto& hooks = StrukturHooks();
    // The structure part may not have installed its hooks; the field is then blank.
    edBasisgld->setText(konto != 0 && hooks.BasisInfo ? hooks.BasisInfo(konto) : QString());
    // -1 stands for no kind. The range is checked before the array is used, so an unknown number
    // gives an empty text, while 5 shows "Anlagekonto".
    const int art = konto != 0 && hooks.BasisArt ? hooks.BasisArt(konto) : -1;
    edEAArt->setText(art >= 0 && art < int(std::size(arten)) ? QString::fromUtf8(arten[art]) : QString());
}

// One set of callbacks shared by all these forms. As a static inside the function it exists from
// the first call, whatever the order in which other static objects are set up. Each callback may
// be empty and is tested before use.
TfmSachkontoD::TStrukturHooks& TfmSachkontoD::StrukturHooks()
{
    static TStrukturHooks hooks;
    return hooks;
}

// Read once while a form is being built, so codes installed later reach only the forms opened
// after that.
std::function<QStringList()>& TfmSachkontoD::LSEMerkmalCodes()
{
    static std::function<QStringList()> codes;
    return codes;
}

// The currency in which the limits are typed: the account's own, otherwise the client's primary
// one. nullptr means neither is known, and saldoGrenzenSchreiben then writes nothing.
TWaehrung* TfmSachkontoD::grenzenWaehrung()
{
    TSachkonto* s = LSachkonto();
    if (s->fWaehrung_1_ID != 0)
        return WehForBetragRec(s->fWaehrung_1_ID);
    return mandantInland && mandantInland->Waehrung_Primaer() ? WehForBetragRec(mandantInland->Waehrung_Primaer()->ID) : nullptr;
}

void TfmSachkontoD::saldoGrenzenZeigen()
{
    // The limits in the account's currency; only the stored book-currency parts while the client's
    // currency data are not loaded.
    TSachkonto* s = LSachkonto();
    edMinSaldo->SetAsCurrency(mandantInland ? s->LMinSaldo_Primaer() : Currency(s->fMinSaldo));
    edMaxSaldo->SetAsCurrency(mandantInland ? s->LMaxSaldo_Primaer() : Currency(s->fMaxSaldo));
    // Amounts that were only shown must not be written back; typing sets the flag again.
    fGrenzenGetippt = false;
}

void TfmSachkontoD::saldoGrenzenSchreiben()
{
    // The limits are typed in the account's currency (the client's primary one without).
    if (!fGrenzenGetippt)
        return;
    // Cleared before writing, so leaving the field and then saving stores the same amount once.
    fGrenzenGetippt = false;
    TSachkonto* s = LSachkonto();
    TWaehrung* w = grenzenWaehrung();
    if (!w)
        return;
    double kurs = 0;
    s->SchreibeMinSaldo(w, nullptr, edMinSaldo->GetAsCurrency(), Currency(), kurs, true);
    s->SchreibeMaxSaldo(w, nullptr, edMaxSaldo->GetAsCurrency(), Currency(), kurs, true);
}

void TfmSachkontoD::miKontobewegungenClick()
{
    // Saves or asks first, because the movements are looked up for the stored account. The account
    // row is fetched after this for the same reason: a new account may get it only by being saved.
    if (!CheckSaved())
        return;
    TKonto* k = LSachkonto()->LKontoWoPB();
    if (!k || k->fID == 0)
        return;
    if (!TfmSachkontoB::Kontobewegungen())
        return NichtVerfuegbar(QStringLiteral("Kontobewegungen"));
    // nullptr says that the call does not come from the account list.
    TfmSachkontoB::Kontobewegungen()(*k, nullptr);
}

void TfmSachkontoD::sbFremdsprachenBezeichnungClick()
{
    // The foreign-language texts are attached to the account's ID, which a new account has only
    // after it was saved.
    if (!CheckSaved())
        return;
    TFremdsprachenTextConfig c;
    c.items.push_back({fsSachkontoKurzBez, QStringLiteral("&Matchcode:"), false});
    c.items.push_back({fsSachkontoBezeichnung, QStringLiteral("&Bezeichnung:"), false});
    FremdsprachenTexteZeigen(this, nbSprachen, c, LSachkonto()->fID);
}

// Slot for the form class of the tax office list, read by kHausfinanzamt each time the list is
// requested.
TFormClass& TfmSachkontoD::HausfinanzamtListe()
{
    static TFormClass cls;
    return cls;
}

// The same kind of slot for the list of VAT rates, read by the lookup of edMwstProzent.
TFormClass& TfmSachkontoD::MwstProzentListe()
{
    static TFormClass cls;
    return cls;
}

// Hides what does not apply to this client, user or day. Hidden fields still take part in loading
// and saving.
void TfmSachkontoD::FormShow()
{
    TFormBaseGeloeschtD::FormShow();
    // The chamber levy exemption exists from 1 November 2018 on.
    const bool kammer = UiServices().Now().date() >= QDate(2018, 11, 1) || InternerAdmin;
    cbKammerumlagebefreit->setVisible(kammer);
    if (auto* l = cbKammerumlagebefreit->parentWidget() ? qobject_cast<QFormLayout*>(cbKammerumlagebefreit->parentWidget()->layout()) : nullptr)
        if (QWidget* lb = l->labelForField(cbKammerumlagebefreit))
            lb->setVisible(kammer);
    // The fixed-asset defaults for users of the fixed-asset module only.
    const TSBenutzer* benutzer = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    // Without a known user the page is hidden too.
    pcSeiten->setTabVisible(pcSeiten->indexOf(tsAfa), benutzer && bool(benutzer->fAfa));
    const bool konzern = (MandantDivEinstellung2 && MandantDivEinstellung2->LKonzernsachkonten()) || InternerAdmin;
    pcSeiten->setTabVisible(pcSeiten->indexOf(tsKonzern), konzern);
    // The basis structure's place only where the client has a report structure at all.
    TBaseEAGliederung e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.GetPB()->SetKeyNo(0);
    e.GetPB()->First();
    // One row is enough: reading the first record succeeds only when the client has a report
    // structure.
    const bool basis = e.GetPB()->status() == 0;
    for (QWidget* w : {static_cast<QWidget*>(edBasisgld), static_cast<QWidget*>(lbBasisgld), static_cast<QWidget*>(edEAArt),
                       static_cast<QWidget*>(lbEAArt)})
        w->setVisible(basis);
}

// Asks about contradicting cost rows before saving. If the user declines to delete them, the form
// stays open and nothing is saved.
void TfmSachkontoD::DoOk()
{
    if (!KoreZuordnungPruefen())
        return;
    TFormBaseGeloeschtD::DoOk();
    if (!edKonzernsachkonto->edit->text().trimmed().isEmpty())
        edKonzernsachkonto->Aufloesen(false);
}

// Moving to another account is held to the same check as saving, so an account is not left with
// rows its setting forbids.
void TfmSachkontoD::DoGotoPrev()
{
    if (KoreZuordnungPruefen())
        TFormBaseGeloeschtD::DoGotoPrev();
}

void TfmSachkontoD::DoGotoNext()
{
    if (KoreZuordnungPruefen())
        TFormBaseGeloeschtD::DoGotoNext();
}

namespace {

// The row form opens in the middle of the monitor that shows the main window.
void aufHauptmonitorZentrieren(QWidget* w)
{
    // Without a main window the primary monitor is used.
    QWidget* haupt = TApplication::Instance().MainForm();
    QScreen* s = haupt ? haupt->screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    // The frame is included, so the window is centred with its title bar and not just its
    // contents.
    QRect r = w->frameGeometry();
    r.moveCenter(s->availableGeometry().center());
    w->move(r.topLeft());
}

} // namespace

// Reads the rows again and rebuilds the list. This frees the old items, so callers must not keep
// item pointers across it and go by row IDs instead.
void TfmSachkontoD::KstListeLaden()
{
    // The selection is remembered by ID because clear deletes the item itself. If the row is gone
    // afterwards, no item is selected.
    const int32_t gewaehlt = lvKostenstellen->currentItem() ? lvKostenstellen->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    lvKostenstellen->clear();
    for (const auto& r : kstZeilen(LSachkonto()->fID)) {
        // A row without a stored kind, or with one that is neither fixed nor variable, is shown as
        // S.
        const char* typ = r->fArt_ID == -1 ? "S" : (r->LArt_Nr() == kvFix ? "F" : r->LArt_Nr() == kvVariabel ? "V" : "S");
        auto* item = new QTreeWidgetItem(
            lvKostenstellen, {codeZuID<TBaseProfitcenter>(r->fProfitcenter_ID), codeZuID<TBaseKostenstelle>(r->fKostenstelle_ID),
                              codeZuID<TBaseKostentraeger>(r->fKostentraeger_ID), codeZuID<TBaseKostenart>(r->fKostenart_ID),
                              QString::fromLatin1(typ), BetragAnzeige(Currency(r->fWert)) + QStringLiteral(" %")});
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        // The row ID travels with the item. Editing, deleting and moving between rows read it from
        // column 0.
        item->setData(0, Qt::UserRole, int32_t(r->fID));
        if (r->fID == gewaehlt)
            lvKostenstellen->setCurrentItem(item);
    }
}

// Before its first save a copy still has the model's ID, so the list shows the model's rows.
// Saving first gives the copy rows of its own; without this step an edit or a deletion would hit
// the original account.
void TfmSachkontoD::VorbildZuerstSpeichern()
{
    if (mode() != dmModel)
        return;
    CheckSaved();
    KstListeLaden();
}

void TfmSachkontoD::Refresh1Click() { KstListeLaden(); }

// Adds a cost row through the row form. The account is saved first, because a row needs the ID of
// its account.
void TfmSachkontoD::Neu1Click()
{
    // Noted before the save, which can itself create rows.
    const bool warLeer = lvKostenstellen->topLevelItemCount() == 0;
    CheckSaved();
    // nachWrite may just have copied the model's rows or created a 100 % row, so a list that was
    // empty is read again before deciding how to go on.
    if (mode() < dmChange || warLeer)
        KstListeLaden();
    if (warLeer && lvKostenstellen->topLevelItemCount() > 0) {
        // The rows copied from the model: the first one is changed instead of adding one.
        lvKostenstellen->setCurrentItem(lvKostenstellen->topLevelItem(0));
        ndern2Click();
        return;
    }
    std::unique_ptr<TfmSachkontoKstD> d(TFormBaseDetail::CreateForParent<TfmSachkontoKstD>(this, nullptr));
    d->SetSachkonto(LSachkonto());
    aufHauptmonitorZentrieren(d.get());
    d->ShowData(dmNewAndGoBack);
    // The row form is destroyed before the list is read again.
    d.reset();
    KstListeLaden();
}

// Runs the given save and returns the ID of the row the user meant, or 0 when there is none. If a
// copy changes from account 17 to 52 while its third row is selected, the ID of the third row of
// account 52 is returned.
int32_t TfmSachkontoD::gewaehlteZeileNach(const std::function<void()>& speichern)
{
    QTreeWidgetItem* item = lvKostenstellen->currentItem();
    if (!item)
        return 0;
    // Place and ID are read before speichern, which reloads the list and frees the item.
    const int zeile = lvKostenstellen->indexOfTopLevelItem(item);
    const int32_t id = item->data(0, Qt::UserRole).toInt();
    const int32_t kontoVorher = LSachkonto()->fID;
    speichern();
    // Still the same account, so its rows have kept their IDs.
    if (LSachkonto()->fID == kontoVorher)
        return id;
    // A copy saved for the first time has rows of its own: the row at the same place.
    QTreeWidgetItem* neu = lvKostenstellen->topLevelItem(zeile);
    if (!neu)
        return 0;
    lvKostenstellen->setCurrentItem(neu);
    return neu->data(0, Qt::UserRole).toInt();
}

// Opens the row form for the selected row. The account is saved in each mode, not just for a copy,
// since the row form works on stored data.
void TfmSachkontoD::ndern2Click()
{
    const int32_t id = gewaehlteZeileNach([this] {
        CheckSaved();
        KstListeLaden();
    });
    if (id == 0)
        return;
    std::unique_ptr<TfmSachkontoKstD> d(TFormBaseDetail::CreateForParent<TfmSachkontoKstD>(this, nullptr));
    d->SetSachkonto(LSachkonto());
    aufHauptmonitorZentrieren(d.get());
    int8_t k = 0;
    // The key consists of account and row, so the form opens on exactly this row. The account's ID
    // is read here and not earlier, because the save may have changed it.
    TBaseSachkontoKst::MakeKeySachkonto(k, d->keyBuffer, LSachkonto()->fID, id);
    d->keyNo = uint8_t(k);
    d->ShowData(dmChange);
    d.reset();
    KstListeLaden();
    lvKostenstellen->setFocus(Qt::OtherFocusReason);
}

void TfmSachkontoD::Lschen1Click()
{
    // For a copy this saves first and moves on to the copy's own row, which leaves the model's row
    // in place.
    const int32_t id = gewaehlteZeileNach([this] { VorbildZuerstSpeichern(); });
    if (id == 0)
        return;
    RunInTransaction([&] {
        TBaseSachkontoKst r;
        // The row is made current by its ID before Remove, which acts on the current record.
        r.SetKeyID(id);
        r.GetPB()->Curr();
        r.GetPB()->Remove();
    });
    KstListeLaden();
}

// True for the settings K and B. In the other two the cost centre column has no editor of its own.
bool TfmSachkontoD::koreMitKst() const
{
    const int kore = std::max(0, cbKore->currentIndex());
    return kore == kkKostenstellen || kore == kkKstUndKtr;
}

// The order has to follow TKstFeld and the columns of the list. An index outside the range,
// including the -1 for no open editor, gives nullptr.
QWidget* TfmSachkontoD::editorWidget(int editor) const
{
    QWidget* const w[6] = {edLinkedProfit, edLinkKst, edLinkKtr, edLinkKoart, edLinkedTyp, edLinkProzent};
    return editor >= 0 && editor < 6 ? w[editor] : nullptr;
}

// Finds the column under a mouse position by adding up the widths from an offset of 2. With a
// first column of 100, x = 50 is column 0. A position exactly on a border, such as 102, belongs to
// no column and gives -1.
int TfmSachkontoD::KstSpalteBei(int x) const
{
    int links = 2;
    for (int c = 0; c < lvKostenstellen->columnCount(); ++c) {
        const int rechts = links + lvKostenstellen->header()->sectionSize(c);
        if (x > links && x < rechts)
            return c;
        links = rechts;
    }
    return -1;
}

void TfmSachkontoD::lvKostenstellenDblClick()
{
    const int spalte = KstSpalteBei(SaveMouseX);
    // A double-click beside the columns or on a border opens nothing.
    if (spalte >= 0)
        FeldClick(TKstFeld(spalte));
}

// Starts editing a column in the selected row, called by mouse, shortcut and editorStop alike. It
// chooses a row if none is selected and then the editor the client's cost setting allows.
void TfmSachkontoD::FeldClick(TKstFeld feld)
{
    if (!lvKostenstellen->currentItem() || !lvKostenstellen->currentItem()->isSelected()) {
        const int n = lvKostenstellen->topLevelItemCount();
        if (n == 0)
            return;
        // Without a selection the current row is taken, and without a current one the last.
        QTreeWidgetItem* z = lvKostenstellen->currentItem() ? lvKostenstellen->currentItem() : lvKostenstellen->topLevelItem(n - 1);
        lvKostenstellen->setCurrentItem(z);
        z->setSelected(true);
        lvKostenstellen->setFocus(Qt::OtherFocusReason);
    }
    // Must come before the editor opens, since it can replace the rows with those of a newly saved
    // copy.
    VorbildZuerstSpeichern();
    // After such a save the rows have other IDs, so the list may have no current item any more.
    if (!lvKostenstellen->currentItem())
        return;
    const bool einAus = firmenStamm && bool(firmenStamm->fEinAus_Modus);
    // Example: with setting T a click on the cost centre column opens the cost object editor, and
    // with fEinAus_Modus set it opens the cost type editor.
    int editor = feld;
    // Without cost centres their column edits the next dimension the client keeps.
    if (feld == kfKostenstelle && !koreMitKst())
        editor = einAus ? kfKostenart : kfKostentraeger;
    else if (feld == kfKostentraeger)
        editor = einAus ? kfKostenart : kfKostentraeger;
    editorStarten(editor);
}

// Places the editor over the cell of the current row and fills it. The row is read from the
// database first, and if it no longer exists nothing is opened.
void TfmSachkontoD::editorStarten(int editor)
{
    QTreeWidgetItem* item = lvKostenstellen->currentItem();
    if (!item)
        return;
    auto zeile = StammRecordZuID(TBaseSachkontoKst::StaticClass(), item->data(0, Qt::UserRole).toInt());
    if (!zeile)
        return;
    auto* r = static_cast<TBaseSachkontoKst*>(zeile.get());
    // The state of the navigation buttons is saved only when no editor is open yet. Otherwise the
    // disabled state set below would be saved and later restored.
    if (fEditor < 0) {
        SaveSbStateNext = sbNext->isEnabled();
        SaveSbStatePrev = sbPrev->isEnabled();
    }
    // Moving to another account while a cell is open would leave the editor over a list it does
    // not belong to.
    sbNext->setEnabled(false);
    sbPrev->setEnabled(false);
    fEditor = editor;
    QWidget* w = editorWidget(editor);
    // Kind and percentage are taken from the record, because the list shows them shortened or
    // formatted. The four codes stand in the list exactly as they are edited.
    if (editor == kfTyp)
        edLinkedTyp->setCurrentIndex(r->fArt_ID == -1 ? 0 : std::clamp(int(r->LArt_Nr()), 0, 2));
    else if (editor == kfProzentsatz)
        edLinkProzent->SetAsCurrency(Currency(r->fWert));
    else
        static_cast<QLineEdit*>(w)->setText(item->text(editor));
    QRect zelle = lvKostenstellen->visualItemRect(item);
    zelle.setLeft(lvKostenstellen->header()->sectionViewportPosition(editor));
    // At least 60 wide, so a narrow column still leaves room for typing.
    zelle.setWidth(std::max(60, lvKostenstellen->header()->sectionSize(editor)));
    w->setGeometry(zelle.adjusted(0, -2, 0, 2));
    w->show();
    w->raise();
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
}

// Writes the value of one cell. Returning early means that nothing is written: no row is current,
// the code is unchanged, or the user closed the list of choices.
void TfmSachkontoD::editorSpeichern(int editor)
{
    QTreeWidgetItem* item = lvKostenstellen->currentItem();
    if (!item)
        return;
    const int32_t id = item->data(0, Qt::UserRole).toInt();
    // Stays 0 when the field was emptied, which removes the reference from the row.
    int32_t wahl = 0;
    Currency wert;
    if (editor <= kfKostenart) {
        auto* e = static_cast<TMkSpeedEdit*>(editorWidget(editor));
        // An unchanged code is not looked up again, so merely walking through the columns opens no
        // list and writes nothing.
        if (e->text().trimmed() == item->text(editor).trimmed())
            return;
        if (!e->text().trimmed().isEmpty()) {
            // A typed code names its record; an unknown one opens the table's list to choose from.
            TRecordClass cls = nullptr;
            e->onGetRecClass(e, cls);
            std::unique_ptr<TRecord> rec(cls->Create());
            int8_t keyNo = 0;
            TKeyBuffer key {};
            kstCodeSchluessel(e, keyNo, key);
            // Any result but 0 means the code names no record. The list of the table then opens,
            // and leaving it without a choice keeps the old value.
            if (ReadSelectRecord(rec.get(), keyNo, ShortenSelectKey(rec->GetTable(), keyNo, key)) != 0) {
                if (!e->SelectRecord(srSelectCombo) || !e->SelectedRecord())
                    return;
                // rec owns a copy, independent of the record the editor holds.
                rec.reset(e->SelectedRecord()->CreateCopy());
            }
            // The record can come from any of four tables, so its ID is read by property name
            // instead of through a fixed type.
            const TPropInfo* pi = GetPublishedPropInfo(rec->ClassType(), QStringLiteral("ID"));
            wahl = int32_t(GetOrdProp(TInstance(rec.get()), pi));
        }
    } else if (editor == kfProzentsatz) {
        wert = edLinkProzent->GetAsCurrency();
    }
    RunInTransaction([&] {
        TBaseSachkontoKst r;
        r.SetKeyID(id);
        // The row is read fresh and a single field replaced, so the other columns keep what is
        // stored.
        r.GetPB()->Curr();
        switch (editor) {
        case kfProfitcenter: r.fProfitcenter_ID = wahl; break;
        case kfKostenstelle: r.fKostenstelle_ID = wahl; break;
        case kfKostentraeger: r.fKostentraeger_ID = wahl; break;
        case kfKostenart: r.fKostenart_ID = wahl; break;
        // The index is the stored kind; max covers a box without a selection.
        case kfTyp: r.SArt_Nr(TKoartverw(std::max(0, edLinkedTyp->currentIndex()))); break;
        default: r.fWert = wert; break;
        }
        r.GetPB()->Update();
    });
    KstListeLaden();
}

// Closes the open editor, saving its value unless verwerfen is set. With no editor open it does
// nothing, so several paths may call it one after the other.
void TfmSachkontoD::editorBeenden(bool verwerfen)
{
    if (fEditor < 0)
        return;
    const int editor = fEditor;
    // Cleared before saving and hiding. Both can move the focus, and the focus event would
    // otherwise call this method again for the same editor.
    fEditor = -1;
    // Does the closing in its destructor, so the editor disappears and the navigation buttons get
    // their state back even when saving throws.
    struct Zu {
        TfmSachkontoD* f;
        QWidget* w;
        ~Zu()
        {
            w->hide();
            f->sbNext->setEnabled(f->SaveSbStateNext);
            f->sbPrev->setEnabled(f->SaveSbStatePrev);
        }
    } zu {this, editorWidget(editor)};
    if (!verwerfen)
        editorSpeichern(editor);
}

// Ends editing with the focus on the list and a row selected, the last one if reloading lost the
// selection.
void TfmSachkontoD::editierenEnde()
{
    const int n = lvKostenstellen->topLevelItemCount();
    if (n > 0 && !lvKostenstellen->currentItem())
        lvKostenstellen->setCurrentItem(lvKostenstellen->topLevelItem(n - 1));
    lvKostenstellen->setFocus(Qt::OtherFocusReason);
}

// Moves to the neighbouring row and tells whether it got there. At either end topLevelItem gives
// nullptr, the current row stays, and the unchanged ID makes the result false. With no current
// row, forward leads to the first one.
bool TfmSachkontoD::zeileWechseln(bool vor)
{
    QTreeWidgetItem* item = lvKostenstellen->currentItem();
    const int32_t vorher = item ? item->data(0, Qt::UserRole).toInt() : 0;
    const int i = item ? lvKostenstellen->indexOfTopLevelItem(item) : -1;
    if (QTreeWidgetItem* neu = lvKostenstellen->topLevelItem(vor ? i + 1 : i - 1)) {
        lvKostenstellen->setCurrentItem(neu);
        lvKostenstellen->scrollToItem(neu);
    }
    QTreeWidgetItem* jetzt = lvKostenstellen->currentItem();
    return jetzt && jetzt->data(0, Qt::UserRole).toInt() != vorher;
}

// Saves the open editor and goes where the key points: 1 and 7 forward, 6 back, 8 and 9 to the
// same column one row up or down. At the end of the list editing stops.
void TfmSachkontoD::editorStop(int code)
{
    // Kept because editorBeenden resets fEditor.
    const int editor = fEditor;
    editorBeenden(false);
    if (code == 8 || code == 9) {
        // The same column on the neighbouring row.
        if (zeileWechseln(code == 9))
            FeldClick(TKstFeld(editor));
        else
            editierenEnde();
        return;
    }
    const bool vor = code == 1 || code == 7;
    if (!vor && code != 6)
        return;
    // Forward runs through the columns from left to right and from the percentage into the next
    // row. Back from the first column leads to the percentage of the row above.
    switch (editor) {
    case kfProfitcenter:
        if (vor)
            FeldClick(kfKostenstelle);
        else if (zeileWechseln(false))
            FeldClick(kfProzentsatz);
        else
            editierenEnde();
        break;
    case kfKostenstelle: FeldClick(vor ? kfKostentraeger : kfProfitcenter); break;
    // Without cost centres a step back has to skip their column. FeldClick would turn it into the
    // cost object column again, and the user could not get past it.
    case kfKostentraeger: FeldClick(vor ? kfKostenart : koreMitKst() ? kfKostenstelle : kfProfitcenter); break;
    case kfKostenart: FeldClick(vor ? kfTyp : kfKostentraeger); break;
    case kfTyp: FeldClick(vor ? kfProzentsatz : kfKostenart); break;
    // Forward from the percentage enters the next row at the cost centre, not at the profit
    // centre.
    default:
        if (!vor)
            FeldClick(kfTyp);
        else if (zeileWechseln(true))
            FeldClick(kfKostenstelle);
        else
            editierenEnde();
        break;
    }
}

// Stores the chosen setting at once and checks the rows against it, without waiting for the box to
// be left.
void TfmSachkontoD::edKoreKontoSelect()
{
    LSachkonto()->SKostenrechnung_Nr(TKoreKonto(std::max(0, cbKore->currentIndex())));
    KoreZuordnungPruefen();
}

// Runs when the box is left. It corrects the setting for the client, saves a copy before its rows
// are checked, and then lets KoreZuordnungPruefen deal with rows that no longer fit.
void TfmSachkontoD::edKoreKontoExit()
{
    TSachkonto* s = LSachkonto();
    int kore = std::max(0, cbKore->currentIndex());
    // A cash-basis client keeps no cost objects on its accounts.
    if (firmenStamm && bool(firmenStamm->fEinAus_Modus) && (kore == kkKostentraeger || kore == kkKstUndKtr)) {
        // T and B both become K in this mode, in the box as well as in the record.
        kore = kkKostenstellen;
        cbKore->setCurrentIndex(kore);
    }
    s->SKostenrechnung_Nr(TKoreKonto(kore));
    // Only a real change makes a copy save itself. This must happen before the check below, which
    // could otherwise delete rows of the model.
    if (cbKore->currentText() != KoreEnterText) {
        try {
            VorbildZuerstSpeichern();
        } catch (...) {
            // If saving fails, box and record both return to the setting held on entering, and the
            // error is passed on. A text that is no longer found gives index 0.
            const int vorher = std::max(0, cbKore->findText(KoreEnterText));
            cbKore->setCurrentIndex(vorher);
            LSachkonto()->SKostenrechnung_Nr(TKoreKonto(vorher));
            throw;
        }
    }
    KoreEnterText = cbKore->currentText();
    KoreZuordnungPruefen();
}

// Brings the stored cost rows into line with the setting and opens the matching fields. The result
// is false only when the user refuses to delete rows that must go; DoOk and the navigation then
// stop.
bool TfmSachkontoD::KoreZuordnungPruefen()
{
    // While a record is being set up the controls do not belong together yet, so nothing is asked
    // and nothing blocked.
    if (!CanCheckKore)
        return true;
    TSachkonto* s = LSachkonto();
    // An account without an ID has no rows; for it only the fields at the end are opened or
    // locked.
    if (s->fID != 0) {
        const int kore = std::max(0, cbKore->currentIndex());
        if (kore == kkOhne || rbKontoartBestand->isChecked()) {
            // The list is refreshed before the question, so the user sees the rows it speaks of.
            KstListeLaden();
            auto zeilen = kstZeilen(s->fID);
            if (!zeilen.empty()) {
                if (UiServices().MessageBox(QStringLiteral("Bei dieser Einstellung müssen Sie\r\nalle Kostenstellen/-träger löschen!\r\n\r\n"
                                                           "Alle Kostenstellen/-träger Löschen?"),
                                            QStringLiteral("Hinweis!"), MB_YESNO)
                    != IDYES) {
                    if (isVisible() && cbKore->isEnabled())
                        cbKore->setFocus(Qt::OtherFocusReason);
                    return false;
                }
                // The rows go in one transaction, so a failure does not leave half of the split
                // behind.
                RunInTransaction([&] {
                    for (const auto& z : zeilen) {
                        TBaseSachkontoKst r;
                        r.SetKeyID(z->fID);
                        r.GetPB()->Curr();
                        r.GetPB()->Remove();
                    }
                });
                KstListeLaden();
            }
        } else if (kore == kkKostentraeger) {
            auto zeilen = kstZeilen(s->fID);
            // Cost objects alone conflict only with rows that name a cost centre; the other rows
            // stay untouched.
            const bool mitKst = std::any_of(zeilen.begin(), zeilen.end(), [](const auto& z) { return z->fKostenstelle_ID != 0; });
            if (mitKst) {
                if (UiServices().MessageBox(QStringLiteral("Bei dieser Einstellung müssen \r\nalle Kostenstellen aus der Kore-Aufteilung "
                                                           "gelöscht werden!\r\n\r\nAlle Kostenstellen Löschen?"),
                                            QStringLiteral("Hinweis!"), MB_YESNO | MB_ICONQUESTION)
                    == IDYES) {
                    RunInTransaction([&] {
                        for (const auto& z : zeilen) {
                            if (z->fKostenstelle_ID == 0)
                                continue;
                            TBaseSachkontoKst r;
                            r.SetKeyID(z->fID);
                            r.GetPB()->Curr();
                            // The row itself remains with its percentage and loses just the cost
                            // centre.
                            r.fKostenstelle_ID = 0;
                            r.GetPB()->Update();
                        }
                    });
                    KstListeLaden();
                } else {
                    // Refusing here does not block: the setting goes back to cost centres, the
                    // rows stay as they are, and the result is still true.
                    cbKore->setCurrentIndex(kkKostenstellen);
                    s->SKostenrechnung_Nr(kkKostenstellen);
                }
            }
        }
    }
    const bool guv = rbKontoartGuV->isChecked();
    koreFreigeben(guv);
    // The counterpart to nachRefresh, which locks the list of a new account until this check has
    // run.
    lvKostenstellen->setEnabled(true);
    return true;
}

// Locks or opens the fields without changing their values; clearing the setting is the task of
// kontoartGewaehlt.
void TfmSachkontoD::koreFreigeben(bool an)
{
    cbKore->setEnabled(an);
    edKoreEingabe->setEnabled(an);
}

// Before the first write of a copy, asks whether it should be placed in the same reports as its
// model. The question comes only when the model is placed somewhere. nachWrite acts on the answer,
// once the copy has an ID.
void TfmSachkontoD::DoBeforeSave()
{
    TFormBaseGeloeschtD::DoBeforeSave();
    // Reset at each save, so an earlier yes does not place the account a second time.
    zuordnen = false;
    // Until its first write the copy still carries the model's ID.
    if (mode() != dmModel || FOrigSachkontoID == 0 || !dsDataSource->insertAtSave())
        return;
    auto vorbild = StammRecordZuID(TSachkonto::StaticClass(), FOrigSachkontoID);
    if (!vorbild)
        return;
    // Three places are searched in turn, and the first hit is enough: the account's structure
    // assignments, its key figures and the report structure.
    bool steht = false;
    {
        TBaseSachkontoGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_SachkontoID(FOrigSachkontoID, 0);
        g.GetPB()->Get(9);
        // The search can end at an entry of another account, so the ID is compared, here as in the
        // two checks below.
        steht = g.GetPB()->status() == 0 && g.fSachkonto_ID == FOrigSachkontoID;
    }
    if (!steht) {
        TBaseSachkontoKennzahlen k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeySachkontoRoot(FOrigSachkontoID, 0, 0);
        k.GetPB()->Get(9);
        steht = k.GetPB()->status() == 0 && k.fSachkonto_ID == FOrigSachkontoID;
    }
    if (!steht) {
        TKonto* vk = static_cast<TSachkonto*>(vorbild.get())->LKontoWoPB();
        // The report structure refers to the account row and not to the ledger account, hence the
        // detour. konto stays 0 when the model has no such row, and 0 never counts as a hit.
        const int32_t konto = vk ? int32_t(vk->fID) : 0;
        TBaseEAGliederung e;
        e.GetPB()->SetStatusFilter({4, 9});
        e.SetKeyRKonto(konto);
        e.GetPB()->Get(9);
        steht = konto != 0 && e.GetPB()->status() == 0 && e.fKonto_ID == konto;
    }
    if (!steht)
        return;
    const int antwort = UiServices().MessageDlg(
        QStringLiteral("Soll das kopierte Sachkonto den selben Summen (G.u.V./Bilanz/Kennzahlen bzw. BWA-Basisgliederung)\r\n"
                       "zugeordnet werden, wie das Original-Sachkonto?"),
        mtConfirmation, mbYesNoCancel, 0);
    // Yes sets the flag, no saves without placing the copy, and cancel or closing the question
    // aborts the whole save.
    if (antwort == mrYes)
        zuordnen = true;
    else if (antwort != mrNo)
        AbortWithTransaction(QStringLiteral("TfmSachkontoD.DoBeforeSave"));
}

// Brings dependent data up to date after the account was written. A copy gets the model's rows
// and, if wished, its places in the reports; a renumbered account takes its cost type along.
// Clients that keep their accounts as cost types also get a matching cost type and at least one
// cost row.
void TfmSachkontoD::nachWrite(QObject*)
{
    TSachkonto* s = LSachkonto();
    const QString nr = s->LKtonr().trimmed();
    const QString alt = FOrigSachkontoKtonr.trimmed();
    // True when the client keeps accounts as cost types and this one is a P&L account with cost
    // accounting. Otherwise no cost type is created or renamed.
    const bool k = firmenStamm && bool(firmenStamm->fKoartIstSachkonto) && s->LArt_Nr() == saAufwand
                   && s->fKostenrechnung_ID != -1 && s->LKostenrechnung_Nr() != kkOhne;
    // A copy has its own ID from the first write on, which differs from the noted one of the
    // model.
    if (mode() == dmModel && s->fID != FOrigSachkontoID) {
        if (k)
            TKostenart::KoartAnlegenVonSachkonto(nr);
        std::unique_ptr<TBaseKostenart> eigene = k ? kostenartZuCode(nr) : nullptr;
        // A cost type carried by several rows is placed once, not once per row.
        std::vector<int32_t> platziert;
        for (const auto& z : kstZeilen(FOrigSachkontoID)) {
            // Copied from the stored row and inserted as new: the ID is cleared and the account
            // replaced, while codes, kind and percentage carry over.
            std::unique_ptr<TBaseSachkontoKst> kopie(static_cast<TBaseSachkontoKst*>(z->CreateCopy()));
            kopie->fID = 0;
            kopie->fSachkonto_ID = s->fID;
            // Only the model's own cost type is exchanged. Copying 4000 to 4010, a row with cost
            // type 4000 gets 4010, while a row with 4711 keeps it.
            if (k && zuordnen && eigene) {
                if (codeZuID<TBaseKostenart>(z->fKostenart_ID) == alt)
                    kopie->fKostenart_ID = eigene->fID;
                if (std::find(platziert.begin(), platziert.end(), z->fKostenart_ID) == platziert.end()) {
                    platziert.push_back(z->fKostenart_ID);
                    NeueKoartZuordnen(z->fKostenart_ID, eigene.get());
                }
            }
            kopie->GetPB()->Insert();
        }
        if (zuordnen)
            NeuesSachkontoZuordnen(FOrigSachkontoID, s);
        // From now on the form holds an ordinary account. A second save finds equal IDs and does
        // not copy the rows again.
        FOrigSachkontoID = s->fID;
    } else if (k && mode() != dmNew && mode() != dmNewAndGoBack && !alt.isEmpty() && nr != alt) {
        // The cost type of the old number follows the account to its new number.
        if (auto ka = kostenartZuCode(alt)) {
            TBaseKostenart u;
            // Status 5 is let through here, because the check below turns it into a message naming
            // both numbers.
            u.GetPB()->SetStatusFilter({4, 5});
            u.SetKeyID(ka->fID);
            u.GetPB()->Curr();
            u.SCode(nr);
            RunInTransaction([&] { u.GetPB()->Update(); });
            if (u.GetPB()->status() == 5)
                fehler(QStringLiteral("Kostenart ") + alt + QStringLiteral(" kann nicht auf ") + nr
                           + QStringLiteral(" geändert werden, da Kostenart ") + nr + QStringLiteral(" schon existiert!"),
                       edKtonr);
        }
    }
    // Applies after each kind of save, also to a copy whose rows were inserted above.
    if (k) {
        TKostenart::KoartAnlegenVonSachkonto(nr);
        auto eigene = kostenartZuCode(nr);
        auto zeilen = kstZeilen(s->fID);
        // An account without a split starts with one row that carries 100 % on its own cost type,
        // if that was found.
        if (zeilen.empty()) {
            TBaseSachkontoKst r;
            r.Init();
            r.fSachkonto_ID = s->fID;
            if (eigene)
                r.fKostenart_ID = eigene->fID;
            r.fWert = Currency(100);
            r.GetPB()->Insert();
        } else if (nr != alt && eigene) {
            for (const auto& z : zeilen) {
                // codeZuID reads the current code, so rows whose cost type was renamed above no
                // longer match the old number and need nothing. A copy made without placing still
                // has rows on the model's cost type, and these are switched here.
                if (z->fKostenart_ID == 0 || codeZuID<TBaseKostenart>(z->fKostenart_ID) != alt)
                    continue;
                TBaseSachkontoKst r;
                r.SetKeyID(z->fID);
                r.GetPB()->Curr();
                r.fKostenart_ID = eigene->fID;
                r.GetPB()->Update();
            }
        }
    }
    // Must stay after the steps above, which need the old number. The next save compares with this
    // one.
    FOrigSachkontoKtonr = s->LKtonr();
    // The structures' cached assignment of the accounts is built again on its next use.
    if (StrukturHooks().CacheLeeren)
        StrukturHooks().CacheLeeren();
}

// Places a copied account where its model stands. The structure assignments go by ledger account,
// whereas the report structure goes by account row, so the second part needs the rows of both
// accounts and is left out if one is missing.
void TfmSachkontoD::NeuesSachkontoZuordnen(int32_t origSKID, TSachkonto* sachkonto)
{
    auto vorbild = StammRecordZuID(TSachkonto::StaticClass(), origSKID);
    if (!vorbild || !sachkonto)
        return;
    SachkontoGliederungenKopieren(origSKID, sachkonto->fID);
    TKonto* neuKonto = sachkonto->LKontoWoPB();
    TKonto* altKonto = static_cast<TSachkonto*>(vorbild.get())->LKontoWoPB();
    if (!neuKonto || !altKonto)
        return;
    const int32_t konto = neuKonto->fID;
    // The first argument tells an account, false, from a cost type, true. The callback puts the
    // new ID into each copied entry.
    EAGliederungKopieHinter(false, altKonto->fID,
                            [&](TBaseEAGliederung& e) { e.fKonto_ID = konto; });
}

// Places a cost type in the reports next to the one it was copied from. Equal IDs are skipped,
// since the cost type would otherwise be entered twice.
void TfmSachkontoD::NeueKoartZuordnen(int32_t origKID, TBaseKostenart* Kostenart)
{
    if (!Kostenart || origKID == Kostenart->fID)
        return;
    const int32_t neu = Kostenart->fID;
    EAGliederungKopieHinter(true, origKID, [&](TBaseEAGliederung& e) {
        e.fKostenart_ID = neu;
        // Cleared so the entry stands for the cost type alone and does not refer to an account as
        // well.
        e.fKonto_ID = 0;
    });
}

// Offers to create a typed group account that does not exist yet. An empty field, an existing
// number or a no leaves everything as it is, and the lookup then goes on with the text as typed.
void TfmSachkontoD::konzernsachkontoAnlegen()
{
    const QString nr = edKonzernsachkonto->edit->text().trimmed().toUpper();
    if (nr.isEmpty())
        return;
    TBaseKonzernSachkonto k;
    // A number that is not found is the expected case here and is judged by the status below.
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKontonummer(nr);
    k.GetPB()->Get(5);
    if (k.GetPB()->status() == 0)
        return;
    if (UiServices().MessageDlg(QStringLiteral("Konzernkonto ") + nr + QStringLiteral(" anlegen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // The record that served for the search is initialised again before it is used as the new one.
    k.Init();
    k.SKtonr(nr);
    k.SBezeichnung(edBezeichnung->text());
    k.SMatchcode(edMatchcode->text());
    // The group account takes the kind of this account, so it later appears in the list that
    // edKonzernsachkonto opens for that kind.
    k.SArt_Nr(rbKontoartBestand->isChecked() ? saBestand : saAufwand);
    k.GetPB()->Insert();
}

// Opens this form for a new account and closes it after the save, for use by a search that wants
// the number back.
QString SachkontoQuickAnlegen(QWidget* bei)
{
    std::unique_ptr<TfmSachkontoD> d(TFormBaseDetail::CreateForParent<TfmSachkontoD>(bei, nullptr));
    if (d->ShowData(dmNewAndGoBack) != mrOk)
        return QString();
    // Read from the field while the form still exists; d destroys it on return.
    return d->edKtonr->text().trimmed();
}
