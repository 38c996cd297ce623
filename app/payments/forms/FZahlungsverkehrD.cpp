/*
 * Builds and drives the editor of a payment, collection or dunning run: the lines of the run on
 * the left, and on the right a stack that shows the filter page of the mode, the candidates or a
 * notice that the run is locked. Oeffnen loads or starts fLauf, FilterAnwenden stores it and
 * computes fKandidaten from the mask, and the adding methods turn candidates into lines through
 * ZVLauf, after which GlobalRefresh reads everything back. fNeu marks a run that exists in memory
 * alone, so SpeichereZV has to run before a line can be written to it. EditorOeffnen keeps the
 * outer order: Oeffnen, the modal window, then Schliessen, which stores the user's settings and
 * recomputes the totals.
 */
#include "app/payments/forms/FZahlungsverkehrD.h"

#include "app/payments/ZVAutomatik.h"
#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FOPAuswahl.h"
#include "app/payments/forms/FZVInfo.h"
#include "app/payments/forms/FZahlZeileDetail.h"
#include "app/payments/forms/FZahlungsDialog.h"
#include "app/payments/forms/FZahlungsFrist.h"
#include "app/payments/forms/VonBisFolger.h"
#include "app/payments/ZVZahlart.h"
#include "app/payments/ZVZeileDetail.h"
#include "app/payments/ZVZeilen.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/masterdata/Kontoselector.h"
#include "app/printing/ListenDruck.h"
#include "app/services/FProtokollD.h"
#include "app/services/ListenTabelle.h"
#include "app/services/ValFilter.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/ListenSpalten.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/schema/XLSExportDatei.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/DivUtils.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/LogUtils.h"
#include "base/utils/IniFiles.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPolygon>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtGui/QScreen>

#include <algorithm>
#include <climits>
#include <functional>
#include <tuple>
#include <utility>

namespace {

// Goes through double and is meant for display: sums are built in Currency, as in SummenAnzeigen,
// and formatted as the last step.
QString zvdBetrag(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }
// Writes the pattern that laufUebernehmen, DatumVerlassen and filterAusMaske parse with. A
// different pattern here would make the editor reject the dates it has put into its own fields.
QString zvdDatum(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// The candidates' icons, painted once: a sheet for the archive's document (green tick released,
// red cross left out unreleased, yellow dot awaiting release, grey when the user may not see it),
// a crossed-out sheet for a missing document, a crossed-out bank for a missing bank connection.
const QIcon& kandidatenSymbol(int index)
{
    // Painted on the first call, which needs a running GUI application because of QPixmap. The
    // position in the vector is the picture number KandidatenBild returns, so the order must stay:
    // half the index, rounded down, is the state, and an odd index below 8 is the grey variant.
    // Number 5 gives 5 / 2 = 2, the green tick, on a grey sheet.
    static const std::vector<QIcon> bilder = [] {
        std::vector<QIcon> v;
        for (int i = 0; i <= 10; ++i) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const bool gesperrt = i < 8 && i % 2 == 1;
            const QColor rot(200, 0, 0);
            if (i == 10) {
                p.setPen(QPen(QColor(60, 60, 60), 1));
                p.setBrush(QColor(230, 230, 230));
                p.drawPolygon(QPolygon({QPoint(1, 6), QPoint(8, 1), QPoint(15, 6)}));
                p.drawRect(2, 12, 12, 2);
                for (int x : {3, 7, 11})
                    p.drawRect(x, 7, 2, 4);
            } else {
                p.setPen(QPen(gesperrt ? QColor(150, 150, 150) : QColor(40, 40, 40), 1));
                p.setBrush(gesperrt ? QColor(220, 220, 220) : QColor(255, 255, 255));
                p.drawRect(3, 1, 10, 14);
                p.drawLine(5, 5, 11, 5);
                p.drawLine(5, 8, 11, 8);
            }
            // 9 and 10 fall outside the pairs (9 / 2 = 4, 10 / 2 = 5) and are therefore named one
            // by one in the next condition to get their red cross. Number 8 matches none of the
            // branches and stays a plain sheet.
            const int zustand = i / 2;
            if (zustand == 1 || i == 9 || i == 10) {
                p.setPen(QPen(rot, 2));
                p.drawLine(7, 9, 14, 15);
                p.drawLine(14, 9, 7, 15);
            } else if (zustand == 2) {
                p.setPen(QPen(QColor(0, 150, 0), 2));
                p.drawLine(7, 12, 9, 14);
                p.drawLine(9, 14, 14, 8);
            } else if (zustand == 3) {
                p.setPen(QPen(QColor(160, 120, 0), 1));
                p.setBrush(QColor(250, 200, 0));
                p.drawEllipse(QPoint(11, 12), 3, 3);
            }
            // The painter would live until the end of the loop body. Ending it here completes the
            // drawing before the icon takes the pixmap.
            p.end();
            v.emplace_back(pm);
        }
        return v;
    }();
    static const QIcon keins;
    // A number outside the vector, such as the -1 of a row without picture, gives an empty icon,
    // so kandidatenFuellen can pass on its number unchecked.
    return index >= 0 && index < int(bilder.size()) ? bilder[size_t(index)] : keins;
}

// Counts nothing but an explicit Yes as consent; a dialog closed in another way is a No.
bool zvdFrage(const QString& text) { return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes; }

QAction* zvdAktion(QWidget* fenster, const char* name, const QString& text, const QKeySequence& taste,
                   Qt::ShortcutContext kontext = Qt::WindowShortcut)
{
    auto* a = new QAction(text, fenster);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(taste);
    a->setShortcutContext(kontext);
    // An action's shortcut works once the action belongs to a widget. Being the child of the
    // window is not enough, hence the explicit addAction.
    fenster->addAction(a);
    return a;
}

// The first house bank by code, replaced by the first one marked as proposal.
int32_t zvdVorschlagHausbank()
{
    int32_t erste = 0;
    THausbank hb;
    // With these two statuses in the filter the loop can run past the last record and see a
    // nonzero status there. The reads further down in these files use the same filter and test
    // status() in the same way.
    hb.GetPB()->SetStatusFilter({4, 9});
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next()) {
        if (erste == 0)
            erste = hb.fID;
        if (hb.fVorschlag)
            return hb.fID;
    }
    // 0 when the client has no house bank at all. neuenLaufAnlegen puts that 0 into the run, and
    // SpeichereZV then refuses to store it.
    return erste;
}

// The stored value filters are the logged-in user's.
int32_t zvdBenutzer()
{
    // 0 stands for nobody logged in; the filter calls then look up and store under user 0.
    TSBenutzer* b = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    return b ? int32_t(b->fID) : 0;
}

// The positioned read may stop on a line of another run when this one has none, so the run number
// of the record found is compared as well. hausbankenFuellen uses the answer to decide whether the
// nation of the house bank is fixed.
bool zvdHatZeilen(int32_t laufID)
{
    TBaseZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyRZahlungsverkehr(laufID);
    z.GetPB()->Get(9);
    return z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == laufID;
}

// True for an amount of either sign; only exactly zero counts as no amount.
bool mitBetrag(const TbetragRec& b) { return b.LBetragPrimaer() != Currency(); }

// False as well when the bank or its nation cannot be read. Such a bank is treated as one outside
// America and a new payment run on it starts with the SEPA transfer.
bool zvdHausbankUS(int32_t hausbankID)
{
    THausbank hb;
    TBaseNation n;
    return OPLiesID(hb, hausbankID) && OPLiesID(n, hb.fNation_ID) && n.LISO_Code().trimmed() == QStringLiteral("US");
}

// An account-range text in the other key: the matchcode of the account of that number, or the
// number of the first account of the kind with that matchcode; a text naming none stays.
QString zvdKontoSchluessel(const QString& text, bool zuMatchcode, TKontoart art)
{
    const QString t = text.trimmed();
    // An empty field is an open end of the range and stays empty in both directions.
    if (t.isEmpty())
        return text;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    if (zuMatchcode) {
        // Number to matchcode is a direct key read. The kind and the number are compared
        // afterwards because the read can stop on a neighbouring account when the typed number
        // does not exist.
        k.SetKeyKontoart(art, t);
        k.GetPB()->Get(9);
        return k.GetPB()->status() == 0 && k.LKontoart_Nr() == art && k.LKtonr().trimmed() == t ? k.LMatchcode().trimmed() : text;
    }
    // Matchcode to number walks the accounts of the kind until one fits, ignoring case, so its
    // cost grows with the number of accounts. When several accounts share a matchcode the first in
    // key order wins, and turning a number into its matchcode and back can therefore end on
    // another account.
    k.SetKeyRKontoart(art);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoart_ID != -1 && k.LKontoart_Nr() == art; k.GetPB()->Next())
        if (k.LMatchcode().trimmed().compare(t, Qt::CaseInsensitive) == 0)
            return k.LKtonr().trimmed();
    return text;
}

// F4 on an account-range field: the account search over the accounts of the kind; the account
// chosen goes in as its number, or its matchcode with "nach Matchcode". Leaving a field of the
// range shows an account it names in that key; a text naming none stays a range bound as it is.
void zvdKontoSuche(TFormBase* form, TMkSpeedEdit* e, QCheckBox* nachMatchcode, TKontoart art, QLineEdit* von, QLineEdit* bis)
{
    // Connects the search field through callbacks that fetch the text when the search opens, not
    // when this function runs. The pointers they hold are children of the form, so the fields must
    // not be deleted while the form is in use.
    e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TKontosuche::StaticClass(); };
    e->onGetKey = [e, art](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        TBaseKontosuche::MakeKeyNach_Kontoart(keyNo, key, int8_t(art), e->text().trimmed().toUpper(), 0, QString(), 0);
    };
    e->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TKontoselector::SuchBrowse().klasse; };
    // The account browser is known here through the hook in TKontoselector alone. When an
    // initialiser is registered it gets the kind of the page and a test that accepts each account
    // of it.
    e->onInitBrowser = [art](QObject*, TFormBaseBrowse* browse) {
        if (TKontoselector::SuchBrowse().init)
            TKontoselector::SuchBrowse().init(browse, int(art), [](TBaseKonto*) { return true; });
    };
    // Both fields: leaving "von" may just have copied its text into "bis".
    e->OnExit = TNotifyEvent(form, form, [nachMatchcode, art, von, bis](QObject*) {
        for (QLineEdit* f : {von, bis}) {
            const QString neu = zvdKontoSchluessel(f->text(), nachMatchcode->isChecked(), art);
            if (neu != f->text())
                f->setText(neu);
        }
    });
    e->onSelect = TNotifyEvent(form, form, [form, e, nachMatchcode, art](QObject*) {
        Application().Guard(form, [&] {
            // Without a registered browser, or when the user cancels the selection, the field
            // keeps its text.
            if (TKontoselector::SuchBrowse().klasse.IsNull() || !e->SelectRecord(srSelectCombo))
                return;
            // The account chosen arrives as a number and passes through the same conversion as
            // typed text, so the field holds a matchcode when the box is checked.
            if (auto* k = dynamic_cast<TBaseKontosuche*>(e->SelectedRecord()))
                e->setText(zvdKontoSchluessel(k->LKtonr().trimmed(), nachMatchcode->isChecked(), art));
        });
    });
}

// F4 on a payment-group field: the groups of the page's partners; leaving the field or choosing
// a group shows it with its name.
void zvdZahlgruppeSuche(TfmZahlungsverkehrD* form, TMkSpeedEdit* e, QLabel* name, bool fuerKunde)
{
    // Customer and vendor groups are told apart by fuerKunde, which goes into the key and also
    // picks the browser. Text that is no number becomes 0 through toInt, so the search then starts
    // at code 0.
    e->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBaseMahnart::StaticClass(); };
    e->onGetKey = [e, fuerKunde](QObject*, int8_t& keyNo, TKeyBuffer& key) {
        TBaseMahnart::MakeKeyCode(keyNo, key, fuerKunde, e->text().trimmed().toInt());
    };
    e->onGetBrowseClass = [fuerKunde](QObject*, TFormClass& cls) {
        cls = fuerKunde ? TFormClass::Of<TfmKUMahnartB>() : TFormClass::Of<TfmLIMahnartB>();
    };
    e->OnExit = TNotifyEvent(form, form, [form, e, name, fuerKunde](QObject*) {
        Application().Guard(form, [&] { form->ZahlgruppeVerlassen(e, name, fuerKunde); });
    });
    e->onSelect = TNotifyEvent(form, form, [form, e, name, fuerKunde](QObject*) {
        Application().Guard(form, [&] {
            if (!e->SelectRecord(srSelectCombo))
                return;
            // setText alone neither checks the code nor fills the name beside the field.
            // ZahlgruppeVerlassen is called right after it for that, and may also switch the run
            // to the house bank of the group.
            if (auto* m = dynamic_cast<TBaseMahnart*>(e->SelectedRecord()))
                e->setText(QString::number(m->fCode));
            form->ZahlgruppeVerlassen(e, name, fuerKunde);
        });
    });
}

} // namespace

// Creates the controls of all three modes at once; Oeffnen and kopfZeilenZeigen later hide what a
// mode does not use, so code may touch a control of another mode without testing for null. The
// object names are more than labels: profilLaden finds the controls by them, and renaming one
// loses its stored setting.
TfmZahlungsverkehrD::TfmZahlungsverkehrD(QWidget* owner) : TFormBaseDetail(owner), fLauf(std::make_unique<TZahlungsverkehr>())
{
    setObjectName(QStringLiteral("fmZahlungsverkehrD"));
    SetCaption(QStringLiteral("Zahlungsvorschlag"));
    SetBorderStyle(bsSizeable);
    auto* layout = new QVBoxLayout(this);

    auto* kopf = new QFormLayout;
    // Kept so that kopfZeilenZeigen can hide whole rows, label included, through the layout.
    fKopf = kopf;
    const auto feld = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // The label becomes the buddy of its field, which makes the letter after the ampersand jump to
    // the field.
    const auto zeile = [this, kopf](const QString& text, QWidget* w) {
        auto* l = new QLabel(text, this);
        l->setBuddy(w);
        kopf->addRow(l, w);
    };
    edBezeichnung = feld("edBezeichnung");
    edDatum = feld("edDatum");
    edHausbank = new QComboBox(this);
    edHausbank->setObjectName(QStringLiteral("edHausbank"));
    edLiZahlart = new QComboBox(this);
    edLiZahlart->setObjectName(QStringLiteral("edLiZahlart"));
    edKuZahlart = new QComboBox(this);
    edKuZahlart->setObjectName(QStringLiteral("edKuZahlart"));
    edAnzOP = feld("edAnzOP");
    zeile(QStringLiteral("&Bezeichnung:"), edBezeichnung);
    zeile(QStringLiteral("&Fällig per:"), edDatum);
    zeile(QStringLiteral("&Hausbank:"), edHausbank);
    // Two rows carry this title. kopfZeilenZeigen shows the one that belongs to the mode and
    // neither of them in dunning.
    zeile(QStringLiteral("&Zahlart:"), edLiZahlart);
    zeile(QStringLiteral("&Zahlart:"), edKuZahlart);
    nbNeuAufteilen = new QPushButton(QStringLiteral("neu Aufteilen"), this);
    nbNeuAufteilen->setObjectName(QStringLiteral("nbNeuAufteilen"));
    {
        auto* anz = new QHBoxLayout;
        // This row holds a layout instead of a single field, so the layout is what has to be
        // remembered to hide the row later.
        fAnzZeile = anz;
        anz->addWidget(edAnzOP);
        anz->addWidget(nbNeuAufteilen);
        auto* l = new QLabel(QStringLiteral("Anzahl OP pro Zeile:"), this);
        l->setBuddy(edAnzOP);
        kopf->addRow(l, anz);
    }
    layout->addLayout(kopf);

    auto* split = new QSplitter(this);
    spSplitter = split;
    split->setObjectName(QStringLiteral("spSplitter"));
    // Left: the lines of the run with the buttons that move items.
    auto* links = new QWidget(split);
    pnLeft = links;
    links->setObjectName(QStringLiteral("pnLeft"));
    // The left pane cannot be made narrower than this.
    links->setMinimumWidth(50);
    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    // zeilenFuellen builds its texts in exactly this column order. Oeffnen renames column 3 for
    // dunning, where the level takes the place of the discount.
    lvZahlOP = Zahlungsverkehr::Liste(links, "lvZahlOP", {QStringLiteral("Konto-Nr."), QStringLiteral("Name"), QStringLiteral("Betrag"),
                                            QStringLiteral("Skonto"), QStringLiteral("Anzahl")});
    {
        auto* sortierung = new QHBoxLayout;
        rbSortKtonr = new QRadioButton(QStringLiteral("&Ktonr"), links);
        rbSortKtonr->setObjectName(QStringLiteral("rbSortKtonr"));
        rbSortMatchcode = new QRadioButton(QStringLiteral("&Matchcode"), links);
        rbSortMatchcode->setObjectName(QStringLiteral("rbSortMatchcode"));
        rbSortPlzOrt = new QRadioButton(QStringLiteral("&Nation - Plz - Ort"), links);
        rbSortPlzOrt->setObjectName(QStringLiteral("rbSortPlzOrt"));
        // Checked before the toggled handlers are connected further down, so the default choice
        // does not run ZeilenSortierungGewaehlt while the form is still being built.
        rbSortKtonr->setChecked(true);
        auto* gruppe = new QButtonGroup(links);
        for (QRadioButton* r : {rbSortKtonr, rbSortMatchcode, rbSortPlzOrt}) {
            gruppe->addButton(r);
            sortierung->addWidget(r);
        }
        sortierung->addStretch();
        ll->addLayout(sortierung);
    }
    ll->addWidget(lvZahlOP);
    auto* knoepfeLinks = new QHBoxLayout;
    // The arrows point to the side that receives: "<" brings the candidate into the run and ">"
    // takes a line out of it. The star stands for a line of its own instead of an extension of an
    // existing one.
    sbAddOne = new QPushButton(QStringLiteral("<"), links);
    sbAddOne->setObjectName(QStringLiteral("sbAddOne"));
    sbAddOneNew = new QPushButton(QStringLiteral("<*"), links);
    sbAddOneNew->setObjectName(QStringLiteral("sbAddOneNew"));
    sbAddAll = new QPushButton(QStringLiteral("<<"), links);
    sbAddAll->setObjectName(QStringLiteral("sbAddAll"));
    sbAddAll->setToolTip(QStringLiteral("Fällige OP automatisch hinzufügen"));
    sbAddAllBatch = new QPushButton(QStringLiteral("<<<"), links);
    sbAddAllBatch->setObjectName(QStringLiteral("sbAddAllBatch"));
    sbAddAllBatch->setToolTip(QStringLiteral("Im Vorhinein, für die nächsten Tage, fällige OP automatisch hinzufügen"));
    sbAddOther = new QPushButton(QStringLiteral("Ku"), links);
    sbAddOther->setObjectName(QStringLiteral("sbAddOther"));
    // Opened by sbAddOtherClick in a payment run; the other modes skip the menu and go straight to
    // the selection of single items.
    pmKu = new QMenu(sbAddOther);
    pmKu->setObjectName(QStringLiteral("pmKu"));
    miAlleKundenmitNegativemSaldo = pmKu->addAction(QStringLiteral("Alle Kunden mit negativem Saldo"));
    miAlleKundenmitNegativemSaldo->setObjectName(QStringLiteral("miAlleKundenmitNegativemSaldo"));
    miEinzelneGutschriftauswaehlen = pmKu->addAction(QStringLiteral("Einzelne Gutschrift auswählen"));
    miEinzelneGutschriftauswaehlen->setObjectName(QStringLiteral("miEinzelneGutschriftauswaehlen"));
    sbRemOne = new QPushButton(QStringLiteral(">"), links);
    sbRemOne->setObjectName(QStringLiteral("sbRemOne"));
    nbUVA = new QPushButton(QStringLiteral("UVA"), links);
    nbUVA->setObjectName(QStringLiteral("nbUVA"));
    sbAddNeuerOP = new QPushButton(QStringLiteral("AZ"), links);
    sbAddNeuerOP->setObjectName(QStringLiteral("sbAddNeuerOP"));
    for (QPushButton* b : {sbAddOne, sbAddOneNew, sbAddAll, sbAddAllBatch, sbAddNeuerOP, sbAddOther, sbRemOne, nbUVA})
        knoepfeLinks->addWidget(b);
    knoepfeLinks->addStretch();
    ll->addLayout(knoepfeLinks);

    // Right: the filter pages of the modes, the page of a run that cannot be changed, the candidates.
    nbFilters = new QStackedWidget(split);
    nbFilters->setObjectName(QStringLiteral("nbFilters"));
    const auto radio = [](QWidget* p, const char* name, const QString& text) {
        auto* r = new QRadioButton(text, p);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    const auto check = [](QWidget* p, const char* name, const QString& text, bool an) {
        auto* c = new QCheckBox(text, p);
        c->setObjectName(QLatin1String(name));
        c->setChecked(an);
        return c;
    };
    const auto edit = [](QWidget* p, const char* name, const QString& text) {
        auto* e = new QLineEdit(text, p);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // An account-range field: F4 offers the account search (its kind set with the page's box).
    const auto kontoEdit = [](QWidget* p, const char* name, const QString&) -> QLineEdit* {
        // Returned as a plain line edit, yet the object is a TMkSpeedEdit: the loop that connects
        // the account search casts it back without a check. A range field made with the lambda
        // edit instead would break that cast. The unnamed third parameter keeps the calls in the
        // shape of edit.
        auto* e = new TMkSpeedEdit(p);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // A payment-group field with the group's name beside it.
    const auto zahlgruppeFeld = [this](QWidget* p, QFormLayout* f, const char* name, const QString& caption, bool fuerKunde,
                                       TMkSpeedEdit*& e, QLabel*& lb) {
        // e and lb are references to the members of the form and must be set before
        // zvdZahlgruppeSuche runs, because its callbacks copy the pointers.
        e = new TMkSpeedEdit(p);
        e->setObjectName(QLatin1String(name));
        lb = new QLabel(p);
        lb->setObjectName(QLatin1String(name) + QStringLiteral("Name"));
        auto* h = new QHBoxLayout;
        h->addWidget(e);
        h->addWidget(lb, 1);
        auto* l = new QLabel(caption, p);
        l->setBuddy(e);
        f->addRow(l, h);
        zvdZahlgruppeSuche(this, e, lb, fuerKunde);
    };
    // "&Filter..." and "Filter &verwenden" of a page.
    const auto filterZeile = [check](QWidget* p, QFormLayout* f, const char* knopf, const char* box, QPushButton*& nb, QCheckBox*& cb) {
        nb = new QPushButton(QStringLiteral("&Filter..."), p);
        nb->setObjectName(QLatin1String(knopf));
        cb = check(p, box, QStringLiteral("Filter &verwenden"), false);
        // Stays disabled until FilterPruefen finds a stored filter of the user for this mode.
        cb->setEnabled(false);
        f->addRow(nb, cb);
    };
    // The button ids 0 to 3 are data: filterAusMaske hands the checked id to the candidate list
    // and profilSpeichern stores it. A new date has to be added at the end, or stored settings
    // would select a different one.
    const auto datumsSortierung = [this](QWidget* p, QFormLayout* f, const char* name) {
        auto* box = new QGroupBox(QStringLiteral("Datumssortierung"), p);
        box->setObjectName(QLatin1String(name));
        auto* v = new QVBoxLayout(box);
        auto* g = new QButtonGroup(box);
        g->setObjectName(QLatin1String(name));
        const QStringList texte {QStringLiteral("OP-Datum"), QStringLiteral("Valuta-Datum"), QStringLiteral("Fällig (Netto)"),
                                 QStringLiteral("Fällig (Skonto)")};
        for (int i = 0; i < texte.size(); ++i) {
            auto* r = new QRadioButton(texte[i], box);
            r->setObjectName(QLatin1String(name) + QString::number(i));
            // The first button is checked before idToggled is connected below. The handler writes
            // to rbTmpSortDatum, which is created later together with the candidates' page, so a
            // toggle at this point would reach a button that does not exist yet.
            r->setChecked(i == 0);
            g->addButton(r, i);
            v->addWidget(r);
        }
        // The candidate list's date order names the date chosen.
        connect(g, &QButtonGroup::idToggled, this, [this, g](int id, bool an) {
            if (an)
                rbTmpSortDatum->setText(g->button(id)->text());
        });
        f->addRow(box);
        return g;
    };
    pgZahlung = new QWidget(nbFilters);
    pgZahlung->setObjectName(QStringLiteral("Zahlung"));
    {
        auto* f = new QFormLayout(pgZahlung);
        rbnurGleicheBLZ = radio(pgZahlung, "rbnurGleicheBLZ", QStringLiteral("Nur OPs mit gleicher BLZ"));
        rbnurHausZahlung = radio(pgZahlung, "rbnurHausZahlung", QStringLiteral("Nur OPs mit gleicher Hausbank"));
        rbOhneHausZahlung = radio(pgZahlung, "rbOhneHausZahlung", QStringLiteral("Auch OPs ohne Hausbank"));
        rbAlleZahlung = radio(pgZahlung, "rbAlleZahlung", QStringLiteral("Alle OPs"));
        // The four scope buttons exclude each other by having the same parent and need no button
        // group. filterAusMaske relies on this and treats this default as what remains when none
        // of the other three is checked.
        rbOhneHausZahlung->setChecked(true);
        for (QRadioButton* r : {rbnurGleicheBLZ, rbnurHausZahlung, rbOhneHausZahlung, rbAlleZahlung})
            f->addRow(r);
        cbAuslandUeberw = check(pgZahlung, "cbAuslandUeberw", QStringLiteral("Auslandsüberweisung"), true);
        cbAuslandScheck = check(pgZahlung, "cbAuslandScheck", QStringLiteral("Auslandsscheck"), true);
        cbInlandUeberw = check(pgZahlung, "cbInlandUeberw", QStringLiteral("Inlandsüberweisung"), true);
        cbInlandScheck = check(pgZahlung, "cbInlandScheck", QStringLiteral("Inlandsscheck"), true);
        cbOhneZahlung = check(pgZahlung, "cbOhneZahlung", QStringLiteral("Ohne Zahlungsverkehr"), false);
        cbMitUeberweisungssperre = check(pgZahlung, "cbMitUeberweisungssperre", QStringLiteral("Überweisungssperre"), true);
        for (QCheckBox* c : {cbAuslandUeberw, cbAuslandScheck, cbInlandUeberw, cbInlandScheck, cbOhneZahlung})
            f->addRow(c);
        zahlgruppeFeld(pgZahlung, f, "edZahlart2", QStringLiteral("Zahlgrp:"), false, edZahlart2, lbZahlart2Name);
        f->addRow(cbMitUeberweisungssperre);
        // Items that nothing is left to pay of get no candidate row.
        cbOptimiert = check(pgZahlung, "cbOptimiert", QStringLiteral("Optimiert"), true);
        f->addRow(cbOptimiert);
        edZAVonKonto = kontoEdit(pgZahlung, "edZAVonKonto", QString());
        edZABisKonto = kontoEdit(pgZahlung, "edZABisKonto", QString());
        f->addRow(QStringLiteral("Konto von:"), edZAVonKonto);
        f->addRow(QStringLiteral("bis:"), edZABisKonto);
        new TVonBisFolger(edZAVonKonto, edZABisKonto);
        cbZAnachMatchcode = check(pgZahlung, "cbZAnachMatchcode", QStringLiteral("nach Matchcode"), false);
        f->addRow(cbZAnachMatchcode);
        filterZeile(pgZahlung, f, "nbFilter", "cbUseFilter", nbFilter, cbUseFilter);
        cbKeineOPinZukunftZahlung = check(pgZahlung, "cbKeineOPinZukunftZahlung", QStringLiteral("keine OP deren OP-Datum mehr als"), false);
        // Read with toInt in filterAusMaske, so text that is no number counts as 0 days. The
        // user's stored value replaces the 14 in profilLaden.
        edTageInZukunftZahlung = edit(pgZahlung, "edTageInZukunftZahlung", QStringLiteral("14"));
        rgSort_ZV = datumsSortierung(pgZahlung, f, "rgSort_ZV");
        f->addRow(cbKeineOPinZukunftZahlung);
        f->addRow(edTageInZukunftZahlung, new QLabel(QStringLiteral("Tage in der Zukunft liegt"), pgZahlung));
    }
    pgEinzieher = new QWidget(nbFilters);
    pgEinzieher->setObjectName(QStringLiteral("Einzieher"));
    {
        auto* f = new QFormLayout(pgEinzieher);
        rbnurGleicheBLZEinz = radio(pgEinzieher, "rbnurGleicheBLZEinz", QStringLiteral("Nur OPs mit gleicher BLZ"));
        rbnurHausEinziehung = radio(pgEinzieher, "rbnurHausEinziehung", QStringLiteral("Nur OPs mit gleicher Hausbank"));
        rbOhneHausEinziehung = radio(pgEinzieher, "rbOhneHausEinziehung", QStringLiteral("Auch OPs ohne Hausbank"));
        rbAlleEinziehung = radio(pgEinzieher, "rbAlleEinziehung", QStringLiteral("Alle OPs"));
        rbOhneHausEinziehung->setChecked(true);
        for (QRadioButton* r : {rbnurGleicheBLZEinz, rbnurHausEinziehung, rbOhneHausEinziehung, rbAlleEinziehung})
            f->addRow(r);
        zahlgruppeFeld(pgEinzieher, f, "edZahlart3", QStringLiteral("Zahlgruppe:"), true, edZahlart3, lbZahlart3Name);
        cbAbbuchung = check(pgEinzieher, "cbAbbuchung", QStringLiteral("Bank-&Abbuchung (2 Tage Einspr.)"), true);
        cbEinzug = check(pgEinzieher, "cbEinzug", QStringLiteral("Bank-&Einzug (56 Tage Einspr.)"), true);
        cbKuOhne = check(pgEinzieher, "cbKuOhne", QStringLiteral("O&hne Zahlung"), false);
        cbMitEinziehungssperre = check(pgEinzieher, "cbMitEinziehungssperre", QStringLiteral("Einziehungssperre"), true);
        for (QCheckBox* c : {cbAbbuchung, cbEinzug, cbKuOhne})
            f->addRow(c);
        // What an item without collection kind becomes when it is taken into the run.
        // Its own parent keeps the pair apart from the page's bank-scope buttons.
        auto* ohneAls = new QWidget(pgEinzieher);
        auto* h = new QHBoxLayout(ohneAls);
        h->setContentsMargins(0, 0, 0, 0);
        rbOhneAlsAbbucher = radio(ohneAls, "rbOhneAlsAbbucher", QStringLiteral("als Abbuchung"));
        rbOhneAlsEinzieher = radio(ohneAls, "rbOhneAlsEinzieher", QStringLiteral("als Einzieher"));
        rbOhneAlsEinzieher->setChecked(true);
        h->addWidget(rbOhneAlsAbbucher);
        h->addWidget(rbOhneAlsEinzieher);
        h->addStretch();
        // Hidden until items without collection kind are included. The choice of the pair counts
        // even while it is invisible, because zeileMitBetraegen reads it for each item of a
        // collection run.
        ohneAls->setVisible(false);
        f->addRow(ohneAls);
        f->addRow(cbMitEinziehungssperre);
        cbOptimiertE = check(pgEinzieher, "cbOptimiertE", QStringLiteral("Optimiert"), true);
        f->addRow(cbOptimiertE);
        // Proposes the kind that fits the boxes above. With Abbuchung checked and Einzug
        // unchecked, items without kind become Abbuchung; with both checked, as at the start, or
        // with neither, they become Einzieher. The user can change the proposal afterwards, but
        // checking the box again makes it anew.
        connect(cbKuOhne, &QCheckBox::toggled, this, [this, ohneAls](bool an) {
            ohneAls->setVisible(an);
            if (!an)
                return;
            if (cbAbbuchung->isChecked() && !cbEinzug->isChecked())
                rbOhneAlsAbbucher->setChecked(true);
            else
                rbOhneAlsEinzieher->setChecked(true);
        });
        edEiVonKonto = kontoEdit(pgEinzieher, "edEiVonKonto", QString());
        edEiBisKonto = kontoEdit(pgEinzieher, "edEiBisKonto", QString());
        f->addRow(QStringLiteral("Konto von:"), edEiVonKonto);
        f->addRow(QStringLiteral("bis:"), edEiBisKonto);
        new TVonBisFolger(edEiVonKonto, edEiBisKonto);
        cbEInachMatchcode = check(pgEinzieher, "cbEInachMatchcode", QStringLiteral("nach Matchcode"), false);
        f->addRow(cbEInachMatchcode);
        filterZeile(pgEinzieher, f, "nbFilterE", "cbUseFilterE", nbFilterE, cbUseFilterE);
        cbKeineOPinZukunftEinzieher = check(pgEinzieher, "cbKeineOPinZukunftEinzieher", QStringLiteral("keine OP deren OP-Datum mehr als"), false);
        edTageInZukunftEinzieher = edit(pgEinzieher, "edTageInZukunftEinzieher", QStringLiteral("14"));
        f->addRow(cbKeineOPinZukunftEinzieher);
        f->addRow(edTageInZukunftEinzieher, new QLabel(QStringLiteral("Tage in der Zukunft liegt"), pgEinzieher));
    }
    pgMahnung = new QWidget(nbFilters);
    pgMahnung->setObjectName(QStringLiteral("Mahnung"));
    {
        auto* f = new QFormLayout(pgMahnung);
        cbNurZuMahnende = check(pgMahnung, "cbNurZuMahnende", QStringLiteral("Nur zu mahnende Rechnungen anzeigen"), true);
        f->addRow(cbNurZuMahnende);
        // Created empty: ResetFilterAnsicht and DatumVerlassen fill it with the date of the head.
        // A different date typed here applies to the filter and not to the run.
        edMahnFilterDatum = edit(pgMahnung, "edMahnFilterDatum", QString());
        f->addRow(QStringLiteral("Datum:"), edMahnFilterDatum);
        cbEinzieherMahnen = check(pgMahnung, "cbEinzieherMahnen", QStringLiteral("Einzieher mahnen"), false);
        f->addRow(cbEinzieherMahnen);
        zahlgruppeFeld(pgMahnung, f, "edZahlart", QStringLiteral("Zahlgruppe:"), true, edZahlart, lbZahlartName);
        edRechnungVon = edit(pgMahnung, "edRechnungVon", QString());
        edRechnungBis = edit(pgMahnung, "edRechnungBis", QString());
        f->addRow(QStringLiteral("Rech-Nr von:"), edRechnungVon);
        f->addRow(QStringLiteral("bis:"), edRechnungBis);
        new TVonBisFolger(edRechnungVon, edRechnungBis);
        edVonKonto = kontoEdit(pgMahnung, "edVonKonto", QString());
        edBisKonto = kontoEdit(pgMahnung, "edBisKonto", QString());
        f->addRow(QStringLiteral("Konto von:"), edVonKonto);
        f->addRow(QStringLiteral("bis:"), edBisKonto);
        cbMAnachMatchcode = check(pgMahnung, "cbMAnachMatchcode", QStringLiteral("nach Matchcode"), false);
        f->addRow(cbMAnachMatchcode);
        filterZeile(pgMahnung, f, "nbFilterM", "cbUseFilterM", nbFilterM, cbUseFilterM);
        rgSort_MA = datumsSortierung(pgMahnung, f, "rgSort_MA");
    }
    pgNichtAenderbar = new QWidget(nbFilters);
    pgNichtAenderbar->setObjectName(QStringLiteral("nichtAenderbar"));
    {
        auto* v = new QVBoxLayout(pgNichtAenderbar);
        lbNichtAenderbar1 = new QLabel(QStringLiteral("Der Zahlungsvorschlag ist"), pgNichtAenderbar);
        v->addWidget(lbNichtAenderbar1);
        // A placeholder text; laufAnzeigen replaces it with the word for the status that locks the
        // run.
        lbNichtAenderbar2 = new QLabel(QStringLiteral("verbucht"), pgNichtAenderbar);
        v->addWidget(lbNichtAenderbar2);
        v->addWidget(new QLabel(QStringLiteral("und kann nicht bearbeitet werden."), pgNichtAenderbar));
        v->addStretch();
    }
    pgListe = new QWidget(nbFilters);
    {
        auto* v = new QVBoxLayout(pgListe);
        v->setContentsMargins(0, 0, 0, 0);
        auto* sort = new QHBoxLayout;
        sort->addWidget(new QLabel(QStringLiteral("OP Auswahl:"), pgListe));
        rbTmpSortKtonr = radio(pgListe, "rbTmpSortKtonr", QStringLiteral("&Ktonr"));
        rbTmpSortMatchcode = radio(pgListe, "rbTmpSortMatchcode", QStringLiteral("&Matchcode"));
        rbTmpSortDatum = radio(pgListe, "rbTmpSortDatum", QStringLiteral("OP-&Datum"));
        // As with the line order, the default is set before the handlers are connected, so
        // kandidatenFuellen does not run during construction.
        rbTmpSortKtonr->setChecked(true);
        for (QRadioButton* r : {rbTmpSortKtonr, rbTmpSortMatchcode, rbTmpSortDatum})
            sort->addWidget(r);
        sort->addStretch();
        v->addLayout(sort);
        // Ten columns for payments and collections. Oeffnen reduces them to eight for dunning, and
        // kandidatenFuellen appends two or four texts to its first six to match; the three places
        // have to change together.
        lvJournalOP = Zahlungsverkehr::Liste(pgListe, "lvJournalOP",
                               {QStringLiteral("Konto-Nr."), QStringLiteral("Matchcode"), QStringLiteral("OP-Datum"), QStringLiteral("OP Nr."),
                                QStringLiteral("Betrag"), QStringLiteral("Währung"), QStringLiteral("ZA"), QStringLiteral("Konditionen"),
                                QStringLiteral("Skonto fällig"), QStringLiteral("Netto fällig")});
        // AddMarkierteOP depends on this: it takes all marked rows when there are several and the
        // current row otherwise.
        lvJournalOP->setSelectionMode(QAbstractItemView::ExtendedSelection);
        v->addWidget(lvJournalOP);
    }
    for (QWidget* p : {pgZahlung, pgEinzieher, pgMahnung, pgNichtAenderbar, pgListe})
        nbFilters->addWidget(p);
    split->addWidget(links);
    split->setCollapsible(0, false);
    // "Filtereinstellung:" heads the filter pages; the candidates' page has its "OP Auswahl:".
    auto* rechts = new QWidget(split);
    auto* rl = new QVBoxLayout(rechts);
    rl->setContentsMargins(0, 0, 0, 0);
    lbFiltereinstellung = new QLabel(QStringLiteral("Filtereinstellung:"), rechts);
    lbFiltereinstellung->setObjectName(QStringLiteral("lbFiltereinstellung"));
    rl->addWidget(lbFiltereinstellung);
    // Laying the stack into this pane takes it out of the splitter, its first parent. The splitter
    // ends up with the two panes whose widths FormShow restores.
    rl->addWidget(nbFilters, 1);
    split->addWidget(rechts);
    layout->addWidget(split, 1);

    auto* unten = new QHBoxLayout;
    lbSumme = new QLabel(this);
    lbSumme->setObjectName(QStringLiteral("lbSumme"));
    lbSumme->setToolTip(QStringLiteral("Gesamtsumme"));
    lbSummeSkonto = new QLabel(this);
    lbSummeSkonto->setObjectName(QStringLiteral("lbSummeSkonto"));
    lbSummeSkonto->setToolTip(QStringLiteral("Skonto"));
    edKontoSuche = new TMkSpeedEdit(this);
    edKontoSuche->setObjectName(QStringLiteral("edKontoSuche"));
    auto* lbKontoSuche = new QLabel(QStringLiteral("Konto Suchen:"), this);
    lbKontoSuche->setBuddy(edKontoSuche);
    cbImmerSkonto = check(this, "cbImmerSkonto", QStringLiteral("Immer mit Skonto"), false);
    nbFilterAnwenden = new QPushButton(QStringLiteral("&Filter anwenden"), this);
    nbFilterAnwenden->setObjectName(QStringLiteral("nbFilterAnwenden"));
    nbZVDruck = new QPushButton(QStringLiteral("Dr&ucken..."), this);
    nbZVDruck->setObjectName(QStringLiteral("nbZVDruck"));
    // The single button to leave the editor. It shows "OK" while the run can be changed and
    // "Schließen" when it cannot, as SetAenderbar decides.
    nbCancel = new QPushButton(QStringLiteral("OK"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    nbHFU = new QPushButton(QStringLiteral("HFU"), this);
    nbHFU->setObjectName(QStringLiteral("nbHFU"));
    unten->addWidget(lbSumme);
    unten->addWidget(lbSummeSkonto);
    unten->addWidget(lbKontoSuche);
    unten->addWidget(edKontoSuche);
    unten->addWidget(cbImmerSkonto);
    unten->addStretch();
    unten->addWidget(nbFilterAnwenden);
    unten->addWidget(nbHFU);
    unten->addWidget(nbZVDruck);
    unten->addWidget(nbCancel);
    layout->addLayout(unten);

    auto* miFilterAnwenden = zvdAktion(this, "miFilterAnwenden", QStringLiteral("Filter anwenden"), QKeySequence(Qt::Key_F11));
    miAktualisieren = zvdAktion(this, "miAktualisieren", QStringLiteral("Aktualisieren"), QKeySequence(Qt::Key_F5));
    auto* miOPZahlen = zvdAktion(this, "miOPZahlen", QStringLiteral("&OP auswählen"), QKeySequence(Qt::CTRL | Qt::Key_O));
    auto* miLoeschen = new QAction(QStringLiteral("Löschen"), lvZahlOP);
    miLoeschen->setObjectName(QStringLiteral("miLoeschen"));
    miLoeschen->setShortcut(QKeySequence(Qt::Key_Delete));
    // Delete and Enter belong to the line list while it has the focus. With window scope they
    // would also act while the user edits the fields of the head.
    miLoeschen->setShortcutContext(Qt::WidgetShortcut);
    lvZahlOP->addAction(miLoeschen);
    miAendern = new QAction(QStringLiteral("Ändern"), lvZahlOP);
    miAendern->setObjectName(QStringLiteral("miAendern"));
    miAendern->setShortcut(QKeySequence(Qt::Key_Return));
    miAendern->setShortcutContext(Qt::WidgetShortcut);
    lvZahlOP->addAction(miAendern);
    miTeilbetragZahlen = new QAction(QStringLiteral("&Teilbetrag auswählen"), lvJournalOP);
    miTeilbetragZahlen->setObjectName(QStringLiteral("miTeilbetragZahlen"));
    miTeilbetragZahlen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // Widget scope lets one key mean different things in the two lists: the same combination
    // exports the table when the line list has the focus.
    miTeilbetragZahlen->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miTeilbetragZahlen);
    miOPBearbeiten = new QAction(QStringLiteral("OP &bearbeiten..."), lvJournalOP);
    miOPBearbeiten->setObjectName(QStringLiteral("miOPBearbeiten"));
    miOPBearbeiten->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    miOPBearbeiten->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miOPBearbeiten);
    miNeuerOP = new QAction(QStringLiteral("Ako&ntozahlung durchführen"), lvJournalOP);
    miNeuerOP->setObjectName(QStringLiteral("miNeuerOP"));
    miNeuerOP->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    miNeuerOP->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miNeuerOP);
    miAutomatischeZahlung = new QAction(QStringLiteral("&Automatisch berechnen"), lvJournalOP);
    miAutomatischeZahlung->setObjectName(QStringLiteral("miAutomatischeZahlung"));
    miAutomatischeZahlung->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    miAutomatischeZahlung->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miAutomatischeZahlung);
    miBelegarchiv = new QAction(QStringLiteral("im Belegarchiv anzeigen..."), lvJournalOP);
    miBelegarchiv->setObjectName(QStringLiteral("miBelegarchiv"));
    miBelegarchiv->setShortcut(QKeySequence(Qt::ALT | Qt::Key_B));
    miBelegarchiv->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miBelegarchiv);
    ConnectGuarded(miBelegarchiv, &QAction::triggered, [this] {
        if (miBelegarchiv->isEnabled())
            KandidatenBelegAnzeigen();
    });
    // Ctrl+T of the candidates is the partial payment: their export has no key.
    miExportKandidaten = new QAction(QStringLiteral("Export in &Tabelle"), lvJournalOP);
    miExportKandidaten->setObjectName(QStringLiteral("miExportInTabelleOP"));
    lvJournalOP->addAction(miExportKandidaten);
    ConnectGuarded(miExportKandidaten, &QAction::triggered, [this] { ListeInTabelleExportieren(lvJournalOP, QStringLiteral("lvJournalOP")); });
    miSpaltenKandidaten = new QAction(QStringLiteral("Spalteneditor..."), lvJournalOP);
    miSpaltenKandidaten->setObjectName(QStringLiteral("miColumnEditOP"));
    miSpaltenKandidaten->setShortcut(QKeySequence(Qt::Key_F4));
    miSpaltenKandidaten->setShortcutContext(Qt::WidgetShortcut);
    lvJournalOP->addAction(miSpaltenKandidaten);
    ConnectGuarded(miSpaltenKandidaten, &QAction::triggered, [this] { ListenSpaltenBearbeiten(fSpaltenKandidaten); });
    // The candidates' commands are their context menu.
    lvJournalOP->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto zeilenAktion = [this](const char* name, const QString& text, const QKeySequence& taste) {
        auto* a = new QAction(text, lvZahlOP);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetShortcut);
        lvZahlOP->addAction(a);
        return a;
    };
    miZeileAufInaktiv = zeilenAktion("miAlleVorschlgeaufInaktivZeile", QStringLiteral("Zeile: Vorschläge auf Inaktiv"), QKeySequence(Qt::CTRL | Qt::Key_I));
    miZeileAufVorschlag = zeilenAktion("miAlleInaktivenaufVorschlagZeile", QStringLiteral("Zeile: Inaktiv auf Vorschlag"), QKeySequence(Qt::CTRL | Qt::Key_V));
    miZVInfo = zeilenAktion("miZVInfo", QStringLiteral("ZV-&Info"), QKeySequence());
    miExportZeilen = zeilenAktion("miExportInTabelle", QStringLiteral("Export in &Tabelle"), QKeySequence(Qt::CTRL | Qt::Key_T));
    ConnectGuarded(miExportZeilen, &QAction::triggered, [this] { ListeInTabelleExportieren(lvZahlOP, QStringLiteral("lvZahlOP")); });
    miSpaltenZeilen = zeilenAktion("miColumnEdit", QStringLiteral("Spalteneditor..."), QKeySequence(Qt::Key_F4));
    ConnectGuarded(miSpaltenZeilen, &QAction::triggered, [this] { ListenSpaltenBearbeiten(fSpaltenZeilen); });
    // The line list's commands are its context menu.
    lvZahlOP->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Unlike the two commands above it this one covers the whole run and needs no current row, so
    // it lives on the window and not on the line list.
    miAlleInaktivenAufVorschlag = zvdAktion(this, "miAlleInaktivenaufVorschlag", QStringLiteral("Alle &Inaktiven auf Vorschlag"),
                                            QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I));
    miAlleHFUZahlungenlschen = zeilenAktion("miAlleHFUZahlungenlschen", QStringLiteral("Alle DLZ-AGH Zahlungen löschen"), QKeySequence());
    auto* miOK = zvdAktion(this, "miOK", QStringLiteral("OK"), QKeySequence(Qt::Key_F12));
    auto* miCancel = zvdAktion(this, "miCancel", QStringLiteral("Schließen"), QKeySequence(Qt::Key_Escape));

    ConnectGuarded(nbFilterAnwenden, &QPushButton::clicked, [this] { FilterAnwenden(); });
    // The print dialog of the run shown, owned by the editor.
    ConnectGuarded(nbZVDruck, &QPushButton::clicked, [this] {
        // A run never stored has no line to print.
        if (fNeu)
            return;
        // The print works on the stored run. Saving first brings what was typed in the head onto
        // paper; a run that can no longer be changed passes through SpeichereZV untouched.
        SpeichereZV();
        ZVDrucken::Zeigen(*fLauf, this);
        // The print may have frozen the run: the editor shows what it is now.
        OPLiesID(*fLauf, fLauf->fID);
        laufAnzeigen();
    });
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { RefreshData(); });
    // A shortcut fires even when the button of the same command is greyed out, so the handler asks
    // the button. The other actions that double a button do the same.
    ConnectGuarded(miFilterAnwenden, &QAction::triggered, [this] {
        if (nbFilterAnwenden->isEnabled())
            FilterAnwenden();
    });
    ConnectGuarded(sbAddOne, &QPushButton::clicked, [this] { AddMarkierteOP(false); });
    ConnectGuarded(sbAddOneNew, &QPushButton::clicked, [this] { AddMarkierteOP(true); });
    ConnectGuarded(miOPZahlen, &QAction::triggered, [this] {
        if (sbAddOne->isEnabled())
            AddMarkierteOP(false);
    });
    ConnectGuarded(lvJournalOP, &QTreeWidget::itemDoubleClicked, [this] {
        if (sbAddOne->isEnabled())
            AddMarkierteOP(false);
    });
    ConnectGuarded(sbAddAll, &QPushButton::clicked, [this] { AutomatischHinzufuegen(false); });
    // toggled fires for the button that goes off as well as for the one that goes on. Testing
    // isChecked lets the change act once.
    for (QRadioButton* r : {rbSortKtonr, rbSortMatchcode, rbSortPlzOrt})
        ConnectGuarded(r, &QRadioButton::toggled, [this, r] {
            if (r->isChecked())
                ZeilenSortierungGewaehlt(r == rbSortKtonr ? snKtonr : r == rbSortMatchcode ? snMatchcode : snPlzOrt);
        });
    ConnectGuarded(sbAddAllBatch, &QPushButton::clicked, [this] { AutomatischHinzufuegen(true); });
    ConnectGuarded(miAutomatischeZahlung, &QAction::triggered, [this] {
        if (sbAddAll->isEnabled())
            AutomatischHinzufuegen(false);
    });
    ConnectGuarded(sbAddNeuerOP, &QPushButton::clicked, [this] { NeuerOP(); });
    ConnectGuarded(miNeuerOP, &QAction::triggered, [this] {
        if (miNeuerOP->isEnabled() && sbAddNeuerOP->isEnabled())
            NeuerOP();
    });
    ConnectGuarded(nbNeuAufteilen, &QPushButton::clicked, [this] { AlleZeilenNeuAufteilen(); });
    // Checking "nach Matchcode" turns both fields of the page into the other key.
    for (auto [box, von, bis, art] : {std::tuple {cbZAnachMatchcode, edZAVonKonto, edZABisKonto, kaLieferantenkonto},
                                      std::tuple {cbEInachMatchcode, edEiVonKonto, edEiBisKonto, kaKundenkonto},
                                      std::tuple {cbMAnachMatchcode, edVonKonto, edBisKonto, kaKundenkonto}}) {
        ConnectGuarded(box, &QCheckBox::toggled, [box, von, bis, art] {
            for (QLineEdit* e : {von, bis})
                e->setText(zvdKontoSchluessel(e->text(), box->isChecked(), art));
        });
        for (QLineEdit* e : {von, bis})
            zvdKontoSuche(this, static_cast<TMkSpeedEdit*>(e), box, art, von, bis);
    }
    for (QPushButton* nb : {nbFilter, nbFilterE, nbFilterM})
        ConnectGuarded(nb, &QPushButton::clicked, [this] { FilterBearbeiten(); });
    // The three pages share one setting: checking the box on one page checks it on the others, and
    // filterAusMaske and the profile then read cbUseFilter alone. The flag stops the setChecked
    // calls in the loop from starting the handler again.
    for (QCheckBox* cb : {cbUseFilter, cbUseFilterE, cbUseFilterM})
        connect(cb, &QCheckBox::toggled, this, [this](bool an) {
            if (AntirekursUseFiler)
                return;
            AntirekursUseFiler = true;
            for (QCheckBox* c : {cbUseFilter, cbUseFilterE, cbUseFilterM})
                c->setChecked(an);
            AntirekursUseFiler = false;
        });
    ConnectGuarded(sbAddOther, &QPushButton::clicked, [this] { sbAddOtherClick(); });
    ConnectGuarded(miAlleKundenmitNegativemSaldo, &QAction::triggered, [this] { AlleKundenMitNegativemSaldo(); });
    ConnectGuarded(miEinzelneGutschriftauswaehlen, &QAction::triggered, [this] { KundenOPAuswaehlen(); });
    ConnectGuarded(sbRemOne, &QPushButton::clicked, [this] { ZeileLoeschen(); });
    ConnectGuarded(nbHFU, &QPushButton::clicked, [this] { nbHFUClick(); });
    ConnectGuarded(nbUVA, &QPushButton::clicked, [this] { nbUVAClick(); });
    ConnectGuarded(miAlleHFUZahlungenlschen, &QAction::triggered, [this] {
        if (miAlleHFUZahlungenlschen->isEnabled())
            AlleHFUZahlungenLoeschen();
    });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { ZeileLoeschen(); });
    ConnectGuarded(miAendern, &QAction::triggered, [this] { ZeileAendern(); });
    ConnectGuarded(lvZahlOP, &QTreeWidget::itemDoubleClicked, [this] { ZeileAendern(); });
    ConnectGuarded(miTeilbetragZahlen, &QAction::triggered, [this] {
        if (sbAddOne->isEnabled())
            TeilbetragZahlen();
    });
    ConnectGuarded(miOPBearbeiten, &QAction::triggered, [this] { OPBearbeiten(); });
    ConnectGuarded(miZVInfo, &QAction::triggered, [this] { ZVInfo(); });
    // Also runs while the list is emptied and filled, when there may be no current row;
    // ZVInfoMoeglich answers false for that.
    ConnectGuarded(lvZahlOP, &QTreeWidget::currentItemChanged, [this] { miZVInfo->setEnabled(ZVInfoMoeglich()); });
    ConnectGuarded(miZeileAufInaktiv, &QAction::triggered, [this] { VorschlaegeInaktiv(false, true); });
    ConnectGuarded(miZeileAufVorschlag, &QAction::triggered, [this] { VorschlaegeInaktiv(false, false); });
    ConnectGuarded(miAlleInaktivenAufVorschlag, &QAction::triggered, [this] { VorschlaegeInaktiv(true, false); });
    // The button, F12 and Escape share DoOk: what was added to the run is already stored by then,
    // so there is nothing a cancel could discard.
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miCancel, &QAction::triggered, [this] { DoOk(); });
    for (QRadioButton* r : {rbTmpSortKtonr, rbTmpSortMatchcode, rbTmpSortDatum})
        ConnectGuarded(r, &QRadioButton::toggled, [this, r] {
            if (r->isChecked())
                kandidatenFuellen();
        });
    // editingFinished comes when the field loses the focus or on Enter, not per keystroke, so a
    // half-typed date is not judged.
    ConnectGuarded(edDatum, &QLineEdit::editingFinished, [this] { DatumVerlassen(); });
    // activated reports a choice of the user and stays quiet when the program sets the index. The
    // boxes can therefore be refilled without starting these handlers, and code that sets the
    // index itself has to call HausbankVerlassen, as ZahlgruppeVerlassen does.
    ConnectGuarded(edHausbank, &QComboBox::activated, [this] { HausbankVerlassen(); });
    ConnectGuarded(edLiZahlart, &QComboBox::activated, [this] { zahlartGewechselt(); });
    ConnectGuarded(edKuZahlart, &QComboBox::activated, [this] { zahlartGewechselt(); });
    // Account numbers and matchcodes are searched in upper case.
    Zahlungsverkehr::Grossschreiben(edKontoSuche);
    fKontoSuche = new TKontoselector(this);
    fKontoSuche->SetedKonto(edKontoSuche);
    // KontoGesucht sets the selector back to no account when it is done. The test keeps that reset
    // from being taken for another search.
    fKontoSuche->onKontoChanged = [this](TKontoselector* s) {
        if (s->Konto())
            Application().Guard(this, [&] { KontoGesucht(*s->Konto()); });
    };
    tiSearch = new QTimer(this);
    tiSearch->setObjectName(QStringLiteral("tiSearch"));
    // The time in which typed letters add up to one search text. It runs from the first letter and
    // is not restarted by the following ones, so the text is emptied one second after the search
    // began.
    tiSearch->setInterval(1000);
    connect(tiSearch, &QTimer::timeout, this, [this] {
        searchMatch.clear();
        tiSearch->stop();
    });
    // Keys arrive at the list itself, mouse clicks at its viewport, so the filter has to sit on
    // both.
    lvJournalOP->installEventFilter(this);
    lvJournalOP->viewport()->installEventFilter(this);
    connect(lvJournalOP, &QTreeWidget::currentItemChanged, this, [this] { BelegarchivBefehlSetzen(); });
    // What else moves the row while a key is down goes back to the row the search chose.
    connect(lvJournalOP, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* neu) {
        if (JumpBack < 0 || !neu || lvJournalOP->indexOfTopLevelItem(neu) == JumpBack)
            return;
        const int zurueck = JumpBack;
        // Cleared before the row is set, because setCurrentItem emits the same signal again. With
        // the old value still in place the handler would judge its own correction.
        JumpBack = -1;
        lvJournalOP->setCurrentItem(lvJournalOP->topLevelItem(zurueck));
    });
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(1100, 620);
}

// Handles in this order the archive key, the click on the document icon, the release of a key and
// the search by typing. What none of them consumes goes to the base class, so the usual keys of
// the list keep working.
bool TfmZahlungsverkehrD::eventFilter(QObject* o, QEvent* e)
{
    // Alt+B of the candidates is their archive command, not the mnemonic of "&Bezeichnung:".
    if (o == lvJournalOP && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress)) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_B && k->modifiers() == Qt::AltModifier) {
            // Accepting the ShortcutOverride makes Qt deliver the combination as an ordinary key
            // press instead of a shortcut, and that key press then triggers the command. Both
            // events are consumed even when the command is disabled, so the key does not end up at
            // the label's mnemonic after all.
            e->accept();
            if (e->type() == QEvent::KeyPress && miBelegarchiv->isEnabled())
                miBelegarchiv->trigger();
            return true;
        }
    }
    // A click on the document icon of a candidate shows the document.
    if (o == lvJournalOP->viewport() && e->type() == QEvent::MouseButtonRelease) {
        const QPoint p = static_cast<QMouseEvent*>(e)->position().toPoint();
        QTreeWidgetItem* it = lvJournalOP->itemAt(p);
        const QModelIndex index = lvJournalOP->indexAt(p);
        const int bild = it ? it->data(0, BildRolle).toInt() : -1;
        // Pictures 0 to 7 have a document behind them, 9 and 10 do not. The row must already be
        // the current one because KandidatenBelegAnzeigen works on the current row. The horizontal
        // test takes the width of the icon plus 6 pixels, so a click on the account number beside
        // it does not open anything.
        if (it && index.column() == 0 && bild >= 0 && bild <= 7 && it == lvJournalOP->currentItem()
            && p.x() - lvJournalOP->visualRect(index).left() < lvJournalOP->style()->pixelMetric(QStyle::PM_SmallIconSize) + 6)
            TApplication::Instance().Guard(this, [this] { KandidatenBelegAnzeigen(); });
    }
    if (o == lvJournalOP && e->type() == QEvent::KeyRelease)
        JumpBack = -1;
    if (o == lvJournalOP && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Digits from the numeric pad carry KeypadModifier and still count as plain typing. With
        // Shift, Ctrl or Alt the key goes on to the list.
        if ((k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && rbTmpSortMatchcode->isChecked() && matchcodeTaste(k->text()))
            return true;
    }
    return TFormBaseDetail::eventFilter(o, e);
}

// Returns true when the key was used for the search and must not reach the list. The key is
// consumed even when no matchcode fits.
bool TfmZahlungsverkehrD::matchcodeTaste(const QString& text)
{
    // Enter, Tab, Escape and the like keep their own meaning.
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); }))
        return false;
    // A row remembered from the previous letter would pull the selection straight back when the
    // longer text leads to another row.
    JumpBack = -1;
    searchMatch += text;
    if (!tiSearch->isActive())
        tiSearch->start();
    // Example with the matchcodes ALPHA, BETA, GAMMA: "b" finds BETA by its beginning. "c" fits
    // none, and the first matchcode after it is GAMMA. "z" has nothing behind it, so the last row
    // is taken.
    const QString gesucht = searchMatch.toUpper();
    QTreeWidgetItem* treffer = nullptr;
    QTreeWidgetItem* danach = nullptr;
    for (int i = 0; i < lvJournalOP->topLevelItemCount() && !treffer; ++i) {
        QTreeWidgetItem* it = lvJournalOP->topLevelItem(i);
        // The full matchcode is kept as data because column 1 displays the short text of the
        // account.
        const QString mc = it->data(1, Qt::UserRole).toString().trimmed().toUpper();
        if (mc.startsWith(gesucht))
            treffer = it;
        else if (!danach && mc > gesucht)
            danach = it;
    }
    // Without a match the list stands where the typed text would be in matchcode order.
    QTreeWidgetItem* ziel = treffer ? treffer : danach;
    if (!ziel && lvJournalOP->topLevelItemCount() > 0)
        ziel = lvJournalOP->topLevelItem(lvJournalOP->topLevelItemCount() - 1);
    if (ziel) {
        lvJournalOP->setCurrentItem(ziel);
        lvJournalOP->scrollToItem(ziel);
        // Only a real match is held against other moves of the selection. A row that merely marks
        // the place in the order is not.
        if (treffer)
            JumpBack = lvJournalOP->indexOfTopLevelItem(treffer);
    }
    return true;
}

TfmZahlungsverkehrD::~TfmZahlungsverkehrD() = default;

// 0 for a run that was never stored, whatever id the record holds.
int32_t TfmZahlungsverkehrD::LaufID() const { return fNeu ? 0 : int32_t(fLauf->fID); }

// The order matters: the name and the columns of the mode are set before the form state and the
// column settings are read, the user's filter settings before the run is shown, and laufAnzeigen
// comes last because it picks the page for the mode and the status.
void TfmZahlungsverkehrD::Oeffnen(TZVModus modus, int32_t laufID)
{
    zMode = modus;
    SetCaption(modus == zvEinziehung ? QStringLiteral("Einziehungsvorschlag")
               : modus == zvMahnung    ? QStringLiteral("Mahnvorschlag")
                                       : QStringLiteral("Zahlungsvorschlag"));
    // Gives each mode an object name of its own, so the form state is kept per mode.
    if (modus == zvEinziehung)
        setObjectName(QStringLiteral("fmZahlungsverkehrEinziehungD"));
    if (modus == zvMahnung) {
        setObjectName(QStringLiteral("fmZahlungsverkehrMahnungD"));
        // The dunning candidates have no discount columns.
        lvJournalOP->setColumnCount(8);
        lvJournalOP->setHeaderLabels({QStringLiteral("Konto-Nr."), QStringLiteral("Matchcode"), QStringLiteral("OP-Datum"), QStringLiteral("OP Nr."),
                                      QStringLiteral("Betrag"), QStringLiteral("Währung"), QStringLiteral("Mahnstufe"), QStringLiteral("Netto fällig")});
        lvZahlOP->headerItem()->setText(3, QStringLiteral("Mahnstufe"));
        lbNichtAenderbar1->setText(QStringLiteral("Der Mahnvorschlag ist"));
    }
    for (QAction* a : {miZeileAufInaktiv, miZeileAufVorschlag, miAlleInaktivenAufVorschlag})
        a->setEnabled(modus != zvMahnung);
    // The form's state under the mode's name, then the lists in the mode's columns.
    InitFormState();
    AddCustomizedListView();
    fKontoSuche->SetModus(modus == zvZahlung ? kmLieferantenkonto : kmKundenkonto);
    profilLaden();
    FilterPruefen();
    // An id that can no longer be read is treated like 0: the editor opens with a new run instead
    // of failing.
    if (laufID != 0 && OPLiesID(*fLauf, laufID)) {
        fNeu = false;
    } else {
        neuenLaufAnlegen();
    }
    laufAnzeigen();
    // The house bank of a new run was proposed by the program, so its SEPA data is checked at
    // once. For a stored run the check waits until the bank or the payment kind is changed.
    if (fNeu)
        CheckSEPAHausbank();
}

// Prepares the run in memory; nothing is written until SpeichereZV. The bank comes first because
// the payment kind depends on its nation, and the number of items per line depends on both.
void TfmZahlungsverkehrD::neuenLaufAnlegen()
{
    fNeu = true;
    fLauf->Init();
    // The house bank the user chose for a new run of this editor, else the proposed one.
    THausbank vorgabe;
    // The bank chosen earlier counts as long as it can still be read. The read into vorgabe is
    // that test; its content is not used.
    fLauf->fHausbank_ID = fReInitHausbank != 0 && OPLiesID(vorgabe, fReInitHausbank) ? fReInitHausbank : zvdVorschlagHausbank();
    fLauf->SDatum(TDateTime::Today());
    fLauf->SZahlungsverkehrModus_Nr(zMode);
    fLauf->SStatus_Nr(zsVorschlag);
    // Dunning gets no payment kind and a collection the SEPA direct debit. A payment becomes a
    // domestic transfer when the house bank is American and a SEPA transfer otherwise.
    fLauf->SZV_Zahlart_Nr(zMode == zvMahnung      ? zzOhne
                          : zMode == zvEinziehung ? zzSEPAEinzug
                          : zvdHausbankUS(fLauf->fHausbank_ID) ? zzInlandUeberw
                                                               : zzSEPAUeberw);
    anzahlOPVonHausbank();
    TBaseZahlungsverkehr letzter;
    letzter.GetPB()->SetStatusFilter({4, 9});
    // Starts from the upper end of the group numbers to meet the highest one stored. With 41 as
    // the highest the new run gets 42, and the first run of a client gets 1. Runs that share this
    // number form one proposal with a run per payment kind.
    letzter.SetKeyFindItZVZahlart(INT32_MAX, zzSEPAEinzug2);
    letzter.GetPB()->Get(11);
    fLauf->fFindIt = letzter.GetPB()->status() == 0 ? letzter.fFindIt + 1 : 1;
    // Walks back from the newest run to the first one of the same mode and takes over its line
    // order. When there is none, the order stays as Init left it and laufAnzeigen shows the
    // account number order.
    for (; letzter.GetPB()->status() == 0; letzter.GetPB()->Prev())
        if (letzter.LZahlungsverkehrModus_Nr() == zMode) {
            fLauf->fSortiert_Nach_ID = letzter.fSortiert_Nach_ID;
            break;
        }
}

void TfmZahlungsverkehrD::anzahlOPVonHausbank()
{
    // The number belongs to the pair of house bank and payment kind, so it has to be fetched again
    // when either changes on a new run. Without a readable bank the previous number stays.
    THausbank hb;
    if (fLauf->fHausbank_ID != 0 && OPLiesID(hb, fLauf->fHausbank_ID))
        fLauf->fAnz_OP_Pro_Zeile = hb.GetAnzahlOPProZVZeile(fLauf->LZV_Zahlart_Nr());
}

void TfmZahlungsverkehrD::CheckSEPAHausbank()
{
    const TZV_Zahlart k = fLauf->LZV_Zahlart_Nr();
    const bool einzug = k == zzSEPAEinzug || k == zzSEPAEinzug2;
    THausbank hb;
    // Other payment kinds need none of this data, and an unreadable house bank has nothing to
    // check.
    if (!(einzug || k == zzSEPAUeberw || k == zzSEPAUeberw2) || !OPLiesID(hb, fLauf->fHausbank_ID))
        return;
    TBaseBank bank;
    const QString bic = OPLiesID(bank, hb.fBank_ID) ? bank.LSwiftcode().trimmed() : QString();
    QString text;
    // IBAN and BIC come first and the creditor identification after them, for collections alone.
    // When both are missing the user sees one message now and the next one at the next check.
    if (hb.LIBAN().trimmed().isEmpty() || bic.isEmpty())
        text = QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (IBAN bzw. BIC) in der ") + hb.IdText() + QStringLiteral(" fehlen!");
    else if (einzug && hb.LSEPA_GlaeubigerIdent().trimmed().isEmpty())
        text = QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (Gläubigeridentifikation) in der ") + hb.IdText()
               + QStringLiteral(" fehlt!");
    // A warning only: the user goes on.
    if (!text.isEmpty())
        UiServices().MessageDlg(text, mtWarning, mbOKOnly, 0);
}

// There are three outcomes: the old bank comes back into the box, a stored run is saved with the
// new bank, or a run not yet stored is started again with it. The SEPA data is checked after each
// of them, also when the choice was turned back.
void TfmZahlungsverkehrD::HausbankVerlassen()
{
    const int32_t alt = fLauf->fHausbank_ID;
    const int32_t neu = edHausbank->currentIndex() >= 0 ? edHausbank->currentData().toInt() : 0;
    THausbank a, n;
    const bool gefunden = OPLiesID(n, neu);
    // A run's lines keep the nation of the house bank they were proposed for.
    const bool mitZeilen = !fNeu && lvZahlOP->topLevelItemCount() > 0;
    if (!gefunden || (mitZeilen && OPLiesID(a, alt) && a.fNation_ID != n.fNation_ID)) {
        // The box is set back to the bank still held in fLauf, which has not been changed up to
        // here.
        edHausbank->setCurrentIndex(edHausbank->findData(alt));
    } else if (neu != alt) {
        if (!fNeu) {
            // SpeichereZV takes the new bank from the box into the run. The payment kinds are
            // filled after it because the bank decides what is offered and how it is worded.
            SpeichereZV();
            zahlartenFuellen();
        } else {
            // A new run starts again as a new run of that house bank (the date and name typed
            // kept); the editor's next new runs take the bank too.
            fReInitHausbank = neu;
            // Candidates chosen for the old bank's nation stay; another nation filters anew.
            const bool sperre = !OPLiesID(a, alt) || a.fNation_ID == n.fNation_ID;
            const QString datum = edDatum->text(), name = edBezeichnung->text();
            // While the counter is above zero laufAnzeigen leaves the right side alone, so the
            // candidates survive the change to a bank of the same nation. The guard takes the
            // count back even if showing the run fails; a count left behind would keep the filter
            // page from being reset from then on.
            FilterNeuLock += sperre ? 1 : 0;
            {
                const auto frei = qScopeGuard([this, sperre] { FilterNeuLock -= sperre ? 1 : 0; });
                if (!sperre)
                    ResetFilterAnsicht(true);
                neuenLaufAnlegen();
                laufAnzeigen();
                // laufAnzeigen has just written the values of the fresh run into the fields, so
                // the typed texts are put back afterwards.
                edDatum->setText(datum);
                edBezeichnung->setText(name);
            }
            if (!sperre) {
                // The view was reset above, so fListeAktiv is false and FilterAnwenden really
                // computes a list instead of going back to the filter page.
                if (nbFilterAnwenden->isEnabled())
                    FilterAnwenden();
                else
                    nbFilters->setCurrentWidget(pgNichtAenderbar);
            }
            GlobalRefresh();
        }
    }
    CheckSEPAHausbank();
}

void TfmZahlungsverkehrD::zahlartenFuellen()
{
    // Shields the run while the boxes are emptied and refilled: zahlartGewechselt returns at once
    // as long as the flag is set.
    AntiRekurs = true;
    edLiZahlart->clear();
    edKuZahlart->clear();
    const bool us = zvdHausbankUS(fLauf->fHausbank_ID);
    const QList<TZV_Zahlart> li {zzInlandUeberw, zzInlandScheck, zzAuslandueb, zzAuslandscheck, zzSEPAUeberw, zzSEPAUeberw2};
    for (TZV_Zahlart z : li) {
        // A new run outside America cannot be made a domestic transfer any more.
        if (z == zzInlandUeberw && fNeu && !us && fLauf->LZV_Zahlart_Nr() != zzInlandUeberw)
            continue;
        edLiZahlart->addItem(ZVZahlart::GetZVTexte(*fLauf, z), int(z));
    }
    for (TZV_Zahlart z : {zzBankeinzug, zzSEPAEinzug, zzSEPAEinzug2})
        edKuZahlart->addItem(ZVZahlart::GetZVTexte(*fLauf, z), int(z));
    // Both boxes are filled, but only the one of the mode shows the kind of the run. A kind that
    // is not on offer gives index -1, an empty box.
    QComboBox* c = zMode == zvEinziehung ? edKuZahlart : edLiZahlart;
    c->setCurrentIndex(c->findData(int(fLauf->LZV_Zahlart_Nr())));
    AntiRekurs = false;
}

void TfmZahlungsverkehrD::hausbankenFuellen()
{
    // A run with lines keeps the nation of its house bank: only those house banks are offered.
    int32_t nation = 0;
    THausbank eigene;
    if (!fNeu && zvdHatZeilen(fLauf->fID) && OPLiesID(eigene, fLauf->fHausbank_ID))
        nation = eigene.fNation_ID;
    edHausbank->clear();
    THausbank hb;
    hb.GetPB()->SetStatusFilter({4, 9});
    for (hb.GetPB()->First(); hb.GetPB()->status() == 0; hb.GetPB()->Next()) {
        if (nation != 0 && int32_t(hb.fNation_ID) != nation)
            continue;
        edHausbank->addItem(QString::number(hb.fCode) + u' ' + hb.ListenName() + u' ' + hb.LBankkonto().trimmed() + hb.LIBAN().trimmed(),
                            int32_t(hb.fID));
    }
    // Selects the bank held in fLauf, not the one that stood in the box before. A bank picked by
    // the user must have been taken into fLauf before this runs, or the choice is lost;
    // zeilenFuellen calls this at each refresh.
    edHausbank->setCurrentIndex(edHausbank->findData(int32_t(fLauf->fHausbank_ID)));
}

// Writes the run into the mask and overwrites what was typed there; callers that want to keep
// typed text save it first or put it back afterwards. The status then decides between the locked
// notice and the filter page.
void TfmZahlungsverkehrD::laufAnzeigen()
{
    hausbankenFuellen();
    edBezeichnung->setText(fLauf->LBezeichnung().trimmed());
    edDatum->setText(zvdDatum(fLauf->LDatum()));
    const int hb = edHausbank->findData(int32_t(fLauf->fHausbank_ID));
    edHausbank->setCurrentIndex(hb);
    edAnzOP->setText(QString::number(fLauf->fAnz_OP_Pro_Zeile));
    {
        // Setting the radio button would otherwise run ZeilenSortierungGewaehlt and rewrite all
        // lines. The previous value is restored rather than false, in case a caller had the flag
        // set already.
        const bool alt = AntiRekurs;
        AntiRekurs = true;
        const TSortiertNach nach = fLauf->fSortiert_Nach_ID != -1 ? fLauf->LSortiert_Nach_Nr() : snKtonr;
        (nach == snMatchcode ? rbSortMatchcode : nach == snPlzOrt ? rbSortPlzOrt : rbSortKtonr)->setChecked(true);
        zeilenTitelSetzen(nach);
        AntiRekurs = alt;
    }
    kopfZeilenZeigen();
    zahlartenFuellen();
    const bool aenderbar = istAenderbar();
    SetAenderbar(aenderbar);
    // The contractor-liability commands work on a proposal only.
    const bool vorschlag = fLauf->fStatus_ID == -1 || fLauf->LStatus_Nr() == zsVorschlag;
    nbHFU->setEnabled(vorschlag);
    nbUVA->setEnabled(vorschlag);
    miAlleHFUZahlungenlschen->setEnabled(vorschlag && zMode == zvZahlung);
    if (!aenderbar) {
        const TZahlungstatus s = fLauf->LStatus_Nr();
        lbNichtAenderbar2->setText(s == zsGedruckt ? QStringLiteral("gedruckt") : s == zsGebucht ? QStringLiteral("gebucht") : QStringLiteral("ausgegeben"));
        // The stack shows the notice instead of the filter page, while the lines on the left are
        // still filled below so that the run can be read.
        nbFilters->setCurrentWidget(pgNichtAenderbar);
    } else if (FilterNeuLock == 0) {
        ResetFilterAnsicht();
    }
    zeilenFuellen();
}

bool TfmZahlungsverkehrD::istAenderbar() const
{
    // A run without a status counts as a proposal. This mirrors the new run, which is not yet read
    // back from the database.
    const TZahlungstatus s = fLauf->fStatus_ID == -1 ? zsVorschlag : fLauf->LStatus_Nr();
    return s == zsVorschlag || s == zsBearbeitung || s == zsInaktiv;
}

void TfmZahlungsverkehrD::SetAenderbar(bool b)
{
    nbFilterAnwenden->setEnabled(b);
    // In dunning the button stays usable on an issued run, since single letters may still be
    // removed; zeileLoeschbar then decides for the line.
    sbRemOne->setEnabled(b || zMode == zvMahnung);
    nbCancel->setText(b ? QStringLiteral("OK") : QStringLiteral("Schließen"));
    for (QWidget* w : std::initializer_list<QWidget*> {edDatum, edHausbank, edAnzOP, nbNeuAufteilen, edBezeichnung, edLiZahlart, edKuZahlart})
        w->setEnabled(b);
}

void TfmZahlungsverkehrD::kopfZeilenZeigen()
{
    // A dunning proposal has no payment kind, house bank, items per line or discount.
    const bool mahnung = zMode == zvMahnung;
    fKopf->setRowVisible(edHausbank, !mahnung);
    fKopf->setRowVisible(edLiZahlart, zMode == zvZahlung);
    fKopf->setRowVisible(edKuZahlart, zMode == zvEinziehung);
    fKopf->setRowVisible(fAnzZeile, !mahnung);
    cbImmerSkonto->setVisible(!mahnung);
    nbHFU->setVisible(zMode == zvZahlung);
    nbUVA->setVisible(zMode == zvZahlung);
    miAlleHFUZahlungenlschen->setVisible(zMode == zvZahlung);
    sbAddOneNew->setVisible(!mahnung);
    sbAddAllBatch->setVisible(!mahnung);
    sbAddNeuerOP->setVisible(!mahnung);
    // An action has no row to hide with the others, so it is disabled. Its handler asks both this
    // state and the button.
    miNeuerOP->setEnabled(!mahnung);
    // A letter duns the whole open amount: no part payment.
    miTeilbetragZahlen->setVisible(!mahnung);
    // Collections and dunning take items of the other kind only for the internal administrator.
    sbAddOther->setVisible(zMode == zvZahlung || InternerAdmin);
    // The red caption marks the button in the modes where the internal administrator alone gets to
    // see it.
    sbAddOther->setStyleSheet(zMode != zvZahlung ? QStringLiteral("color: red") : QString());
}

// Brings the right side back to the filter page and drops the candidates. The adding buttons are
// disabled along with it because they work on fKandidaten, which is null afterwards.
void TfmZahlungsverkehrD::ResetFilterAnsicht(bool refresh)
{
    fListeAktiv = false;
    // The list is emptied through its own method before the object goes; Schliessen keeps the same
    // order.
    if (fKandidaten)
        fKandidaten->LoescheOPListe();
    FErrorliste.clear();
    fFreigabe.VerwerfenWennAlt(QDateTime::currentDateTime());
    fKandidaten.reset();
    lvJournalOP->clear();
    nbFilters->setCurrentWidget(zMode == zvEinziehung ? pgEinzieher : zMode == zvMahnung ? pgMahnung : pgZahlung);
    edMahnFilterDatum->setText(edDatum->text());
    for (QPushButton* b : {sbAddOne, sbAddOneNew, sbAddAll, sbAddAllBatch, sbAddOther, sbAddNeuerOP})
        b->setEnabled(false);
    edKontoSuche->setEnabled(false);
    // Dunning letters past the last level may go even from an issued run (per line).
    sbRemOne->setEnabled(istAenderbar() || zMode == zvMahnung);
    nbFilterAnwenden->setText(QStringLiteral("&Filter anwenden"));
    lbFiltereinstellung->setVisible(true);
    BelegarchivBefehlSetzen();
    // The refresh is optional because laufAnzeigen calls this method and fills the lines itself
    // right afterwards.
    if (refresh)
        GlobalRefresh();
}

// Copies the head of the mask into fLauf without storing it. A date that cannot be read puts the
// focus on its field and stops the save by an exception; SpeichereZV relies on that.
void TfmZahlungsverkehrD::laufUebernehmen()
{
    fLauf->SBezeichnung(edBezeichnung->text().trimmed());
    const QDate d = QDate::fromString(edDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) {
        edDatum->setFocus();
        throw EValidationViolation(QStringLiteral("Ungültiges Datum!"));
    }
    fLauf->SDatum(TDateTime::EncodeDate(d.year(), d.month(), d.day()));
    // No selection becomes 0, which SpeichereZV reports as a missing house bank. In the next line
    // text that is no number becomes 0 items per line.
    fLauf->fHausbank_ID = edHausbank->currentIndex() >= 0 ? edHausbank->currentData().toInt() : 0;
    fLauf->fAnz_OP_Pro_Zeile = edAnzOP->text().trimmed().toInt();
    fLauf->SSortiert_Nach_Nr(zeilenSortierung());
}

TSortiertNach TfmZahlungsverkehrD::zeilenSortierung() const
{
    return rbSortMatchcode->isChecked() ? snMatchcode : rbSortPlzOrt->isChecked() ? snPlzOrt : snKtonr;
}

void TfmZahlungsverkehrD::zeilenTitelSetzen(TSortiertNach nach)
{
    // The order by place also shows the matchcode, as zeilenFuellen does in this column. Once the
    // column settings exist the title goes through them, otherwise directly into the header.
    const QString titel = nach == snKtonr ? QStringLiteral("Konto-Nr.") : QStringLiteral("Matchcode");
    if (fSpaltenZeilen)
        fSpaltenZeilen->SetzeTitel(0, titel);
    else
        lvZahlOP->headerItem()->setText(0, titel);
}

void TfmZahlungsverkehrD::AddCustomizedListView()
{
    // Once per form: opening another run in the same editor must not create a second set of column
    // settings.
    if (fSpaltenZeilen)
        return;
    // The current columns are taken as the design, so Oeffnen has to set the columns of the mode
    // first.
    auto zeilen = std::make_unique<TListenSpalten>(this, lvZahlOP, TListenSpalten::EntwurfDer(lvZahlOP));
    auto kandidaten = std::make_unique<TListenSpalten>(this, lvJournalOP, TListenSpalten::EntwurfDer(lvJournalOP));
    // The plain pointers are taken before the unique pointers are moved. The form's list owns the
    // objects from then on, and the members only refer to them.
    fSpaltenZeilen = zeilen.get();
    fSpaltenKandidaten = kandidaten.get();
    LCustomizedListViews().emplace_back(lvZahlOP->objectName(), std::move(zeilen));
    LCustomizedListViews().emplace_back(lvJournalOP->objectName(), std::move(kandidaten));
}

void TfmZahlungsverkehrD::ZeilenSortierungGewaehlt(TSortiertNach nach)
{
    if (AntiRekurs)
        return;
    zeilenTitelSetzen(nach);
    // On a new or locked run the title changes and nothing is stored. The order of a new run is
    // taken from the buttons when it is saved.
    if (fNeu || !istAenderbar())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Warten {
        // Restores the cursor also when the transaction fails; otherwise the hourglass would stay.
        ~Warten() { QApplication::restoreOverrideCursor(); }
    } warten;
    RunInTransaction([&] {
        SpeichereZV();
        // Storing a line gives it the sort key of the run's order.
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyKonto(fLauf->fID, 0, 0, 0, 0);
        // The ids are collected first and the lines updated afterwards, so the updates cannot
        // disturb the walk through the key.
        std::vector<int32_t> ids;
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == int32_t(fLauf->fID); z.GetPB()->Next())
            ids.push_back(z.fID);
        for (int32_t id : ids)
            if (OPLiesID(z, id))
                z.GetPB()->Update();
    });
    // Without a current row zeilenFuellen has nothing to select again, and the list then starts at
    // its new first line.
    lvZahlOP->setCurrentItem(nullptr);
    GlobalRefresh();
    if (lvZahlOP->topLevelItemCount() > 0)
        lvZahlOP->setCurrentItem(lvZahlOP->topLevelItem(0));
}

// Stores the head of the run and does nothing on a run that cannot be changed, so callers need no
// test of their own. It throws on an invalid date or a missing house bank, which also stops the
// action that called it.
void TfmZahlungsverkehrD::SpeichereZV()
{
    if (!istAenderbar())
        return;
    laufUebernehmen();
    if (fLauf->fHausbank_ID == 0) {
        edHausbank->setFocus();
        throw EValidationViolation(QStringLiteral("Hausbank darf nicht Leer sein!"));
    }
    // Stored totals are recomputed when the editor closes.
    fLauf->RecalcSummen(true);
    RunInTransaction([&] {
        if (fNeu)
            fLauf->GetPB()->Insert();
        else
            fLauf->GetPB()->Update();
    });
    // Reached only when the transaction went through. After a failed insert the run stays new and
    // the next save tries the insert again.
    fNeu = false;
    // Reads the record back so that fLauf holds what was really stored.
    OPLiesID(*fLauf, fLauf->fID);
}

// Reads the page of the current mode alone; the controls of the other pages are ignored, except
// the shared filter box at the end.
TZVKandidatenFilter TfmZahlungsverkehrD::filterAusMaske() const
{
    TZVKandidatenFilter f;
    f.modus = zMode;
    // Collections use the date group of the payment page as payments do. checkedId gives -1 when
    // no button is checked, which is raised to the first date.
    f.datumsSortierung = std::max(0, (zMode == zvMahnung ? rgSort_MA : rgSort_ZV)->checkedId());
    if (zMode == zvMahnung) {
        f.bankUmfang = buAlle;
        f.optimiert = false;
        f.nurZuMahnende = cbNurZuMahnende->isChecked();
        const QDate d = QDate::fromString(edMahnFilterDatum->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
        // A date that cannot be read is replaced by the date of the run instead of being reported.
        f.mahnFilterDatum = d.isValid() ? TDateTime::EncodeDate(d.year(), d.month(), d.day()) : fLauf->LDatum();
        f.einzieherMahnen = cbEinzieherMahnen->isChecked();
        f.rechnungVon = edRechnungVon->text().trimmed();
        f.rechnungBis = edRechnungBis->text().trimmed();
        f.vonKonto = edVonKonto->text().trimmed();
        f.bisKonto = edBisKonto->text().trimmed();
        f.nachMatchcode = cbMAnachMatchcode->isChecked();
        f.zahlgruppe = edZahlart->text().trimmed().toInt();
    } else if (zMode == zvEinziehung) {
        f.bankUmfang = rbnurGleicheBLZEinz->isChecked() ? buNurGleicheBLZ
                       : rbnurHausEinziehung->isChecked() ? buNurGleicheHausbank
                       : rbAlleEinziehung->isChecked()    ? buAlle
                                                          : buAuchOhneHausbank;
        if (cbAbbuchung->isChecked())
            f.zahlarten << zkAbbuchung;
        // One box stands for two collection kinds, so both are added together.
        if (cbEinzug->isChecked())
            f.zahlarten << zkEinzug << zkPosteinzug;
        if (cbKuOhne->isChecked())
            f.zahlarten << zkOhne;
        f.mitSperre = cbMitEinziehungssperre->isChecked();
        f.optimiert = cbOptimiertE->isChecked();
        f.vonKonto = edEiVonKonto->text().trimmed();
        f.bisKonto = edEiBisKonto->text().trimmed();
        f.nachMatchcode = cbEInachMatchcode->isChecked();
        f.keineOPinZukunft = cbKeineOPinZukunftEinzieher->isChecked();
        f.tageInZukunft = edTageInZukunftEinzieher->text().toInt();
        f.zahlgruppe = edZahlart3->text().trimmed().toInt();
    } else {
        f.bankUmfang = rbnurGleicheBLZ->isChecked() ? buNurGleicheBLZ
                       : rbnurHausZahlung->isChecked() ? buNurGleicheHausbank
                       : rbAlleZahlung->isChecked()    ? buAlle
                                                       : buAuchOhneHausbank;
        if (cbInlandUeberw->isChecked())
            f.zahlarten << zzInlandUeberw;
        if (cbAuslandUeberw->isChecked())
            f.zahlarten << zzAuslandueb;
        if (cbInlandScheck->isChecked())
            f.zahlarten << zzInlandScheck;
        if (cbAuslandScheck->isChecked())
            f.zahlarten << zzAuslandscheck;
        if (cbOhneZahlung->isChecked())
            f.zahlarten << zzOhne;
        f.mitSperre = cbMitUeberweisungssperre->isChecked();
        f.optimiert = cbOptimiert->isChecked();
        f.vonKonto = edZAVonKonto->text().trimmed();
        f.bisKonto = edZABisKonto->text().trimmed();
        f.nachMatchcode = cbZAnachMatchcode->isChecked();
        f.keineOPinZukunft = cbKeineOPinZukunftZahlung->isChecked();
        f.tageInZukunft = edTageInZukunftZahlung->text().toInt();
        f.zahlgruppe = edZahlart2->text().trimmed().toInt();
    }
    // The box may be checked from the stored settings although no filter exists, hence the test of
    // both. The filter is read from the database at each use, so a change made in the filter
    // editor counts at the next "Filter anwenden".
    if (fWertFilterDa && cbUseFilter->isChecked())
        f.wertFilter = GetValFilterFromDB(zvdBenutzer(), KandidatenFilterSpez(zMode));
    return f;
}

// Checks a typed payment group and shows its name; an unknown code clears field and name without a
// message.
void TfmZahlungsverkehrD::ZahlgruppeVerlassen(TMkSpeedEdit* feld, QLabel* name, bool fuerKunde)
{
    const QString text = feld->text().trimmed();
    TBaseMahnart m;
    m.GetPB()->SetStatusFilter({4, 9});
    bool da = false;
    if (!text.isEmpty()) {
        m.SetKeyCode(fuerKunde, text.toInt());
        m.GetPB()->Curr();
        // The text must be written exactly like the code. "07" finds group 7, but "7" is not "07",
        // so the field is cleared. The customer flag is compared too, because a vendor group may
        // carry the same number.
        da = m.GetPB()->status() == 0 && bool(m.fFuer_Kunde) == fuerKunde && QString::number(m.fCode) == text;
    }
    feld->setText(da ? QString::number(m.fCode) : QString());
    name->setText(da ? m.LBezeichnung().trimmed() : QString());
    // The group's house bank is the run's while nothing was proposed for another one.
    if (!da || m.fHausbank_ID == 0 || lvZahlOP->topLevelItemCount() > 0 || !istAenderbar())
        return;
    const int i = edHausbank->findData(int32_t(m.fHausbank_ID));
    // A bank that is not offered, or is already selected, changes nothing. Setting the index by
    // program emits no activated, so the reaction to the new bank is called directly.
    if (i >= 0 && i != edHausbank->currentIndex()) {
        edHausbank->setCurrentIndex(i);
        HausbankVerlassen();
    }
}

void TfmZahlungsverkehrD::FilterBearbeiten()
{
    EditMoreValFilter(zvdBenutzer(), {KandidatenFilterSpez(zMode)});
    // The filter may have been created or deleted in the dialog, so the boxes are enabled or
    // disabled anew.
    FilterPruefen();
}

void TfmZahlungsverkehrD::FilterPruefen()
{
    fWertFilterDa = GetValFilterFromDB(zvdBenutzer(), KandidatenFilterSpez(zMode)) != nullptr;
    for (QCheckBox* c : {cbUseFilter, cbUseFilterE, cbUseFilterM})
        c->setEnabled(fWertFilterDa);
}

// Works as a switch: with the candidates shown it goes back to the filter page, otherwise it
// computes and shows them. Code that wants a fresh list has to call ResetFilterAnsicht first.
void TfmZahlungsverkehrD::FilterAnwenden()
{
    // Taking the focus ends the editing of the current field, so its own handler, such as
    // DatumVerlassen, has run before the mask is read.
    nbFilterAnwenden->setFocus();
    // Only a proposal takes candidates; any other run goes back to its filter page.
    if (fListeAktiv || (fLauf->fStatus_ID != -1 && fLauf->LStatus_Nr() != zsVorschlag)) {
        ResetFilterAnsicht();
        return;
    }
    // The dunning editor hides the house bank: its runs take the proposed one.
    if (edHausbank->currentIndex() < 0 && zMode == zvMahnung)
        throw EValidationViolation(QStringLiteral("Bitte eine Hausbank anlegen!"));
    if (edHausbank->currentIndex() < 0) {
        edHausbank->setFocus();
        throw EValidationViolation(QStringLiteral("Hausbank darf nicht Leer sein!"));
    }
    // The candidates are computed from the run in fLauf, so its date and bank are taken over from
    // the mask first. A failed save leaves the filter page as it is.
    SpeichereZV();
    kandidatenBerechnen();
    // Set after the computation, so an exception in it does not leave the editor believing that a
    // list is shown.
    fListeAktiv = true;
    // AlleKundenMitNegativemSaldo switches its own command off after use; a new filter makes it
    // available again.
    miAlleKundenmitNegativemSaldo->setEnabled(zMode == zvZahlung);
    nbFilters->setCurrentWidget(pgListe);
    lbFiltereinstellung->setVisible(false);
    for (QPushButton* b : {sbAddOne, sbAddOneNew, sbAddAll, sbAddAllBatch, sbAddOther, sbAddNeuerOP})
        b->setEnabled(true);
    edKontoSuche->setEnabled(true);
    nbFilterAnwenden->setText(QStringLiteral("neuer &Filter  (F11)"));
    kandidatenFuellen();
    if (lvJournalOP->topLevelItemCount() > 0) {
        lvJournalOP->setCurrentItem(lvJournalOP->topLevelItem(0));
        lvJournalOP->setFocus();
    }
}

void TfmZahlungsverkehrD::kandidatenBerechnen()
{
    // A new list: the customers that offset against the vendors are gathered afresh.
    fKandidaten = std::make_unique<TZVKandidatenListe>(*fLauf, filterAusMaske());
    // Old entries are removed before the whole list is computed. The -1 in the item's place means
    // all items; the adding and deleting methods pass the id of one item there to recompute just
    // that one.
    fKandidaten->LoescheOPListe();
    fKandidaten->BerechneOPListe(0, -1, -1);
    // A payment run also offers the customers that offset against the vendors listed (so does
    // any run for the internal administrator).
    if (zMode == zvZahlung || InternerAdmin)
        fKandidaten->RefreshGegenverrechnungKU();
}

// Computes the candidates anew with the same filter. The rows are rebuilt, so the current one is
// remembered by the item's id and not by its position.
void TfmZahlungsverkehrD::RefreshData()
{
    QTreeWidgetItem* it = lvJournalOP->currentItem();
    const int32_t opID = it ? it->data(0, Qt::UserRole).toInt() : 0;
    if (fListeAktiv) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto warten = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        kandidatenBerechnen();
    }
    GlobalRefresh();
    for (int i = 0; opID != 0 && i < lvJournalOP->topLevelItemCount(); ++i)
        if (lvJournalOP->topLevelItem(i)->data(0, Qt::UserRole).toInt() == opID)
            lvJournalOP->setCurrentItem(lvJournalOP->topLevelItem(i));
}

void TfmZahlungsverkehrD::kandidatenFuellen()
{
    // Ends with an empty list when there are no candidates, for instance after a reset of the
    // filter page.
    lvJournalOP->clear();
    if (!fKandidaten)
        return;
    const TZVKandidatenSortierung sortierung = rbTmpSortMatchcode->isChecked() ? ksMatchcode
                                               : rbTmpSortDatum->isChecked()   ? ksDatum
                                                                               : ksKontoNr;
    // The address hints by account, read once per fill.
    QHash<int32_t, QString> adressen;
    for (int32_t id : fKandidaten->SichtbareZeilen(sortierung)) {
        TOPHeader op;
        TKonto konto;
        // An item that was deleted in the meantime, or whose account cannot be read, gets no row
        // and does not stop the filling.
        if (!OPLiesID(op, id) || !OPLiesID(konto, op.fKonto_ID))
            continue;
        // The texts by index as used below: 0 the amount, 1 the currency, 2 the dunning level, 3
        // an addition in brackets behind the currency, 4 a mark in front of the payment kind, 5
        // the conditions, 6 and 7 the due dates for discount and net. value() gives an empty text
        // for an index that does not exist.
        const QStringList& t = fKandidaten->Texte(id);
        // A customer offset against its vendor shows the vendor's number in front.
        QString kontoNr = konto.LKtonr().trimmed();
        if (const QString gegen = fKandidaten->GegenLieferantNr(op); !gegen.isEmpty())
            kontoNr = u'(' + gegen + QStringLiteral(") ") + kontoNr;
        // The voucher number is added when it says something new: item 4711 from voucher 4711
        // stays "4711", from voucher R15 it reads "4711 (R15)".
        QString opNr = op.LOP_Nummer().trimmed();
        if (TOPBewegung* entstehung = op.LEntstehung())
            if (const QString beleg = entstehung->LBelegnummer().trimmed(); !beleg.isEmpty() && beleg != opNr)
                opNr += QStringLiteral(" (") + beleg + u')';
        QString waehrung = t.value(1);
        if (!t.value(3).isEmpty())
            waehrung += QStringLiteral(" (") + t.value(3) + u')';
        QStringList spalten {kontoNr, konto.LKurztext().trimmed(), zvdDatum(op.LOP_Datum()), opNr, t.value(0), waehrung};
        QString za, zaHinweis;
        if (zMode == zvZahlung) {
            // The kinds' short codes; the second SEPA kinds have none.
            static const QStringList kurz {QStringLiteral("O"), QStringLiteral("E"), QStringLiteral("P"), QStringLiteral("I"), QStringLiteral("S"),
                                           QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("CT"), QStringLiteral("DD")};
            za = kurz.value(int(fKandidaten->Zahlart(op)));
        } else if (zMode == zvEinziehung && op.fKU_Zahlart_ID != -1) {
            const int art = int(op.LKU_Zahlart_Nr());
            // The range is tested because at() must not be called outside the six letters. A kind
            // beyond them shows no letter but still gets its text as a hint.
            if (art >= 0 && art <= 5)
                za = QStringLiteral("OBPN€C").at(art);
            zaHinweis = ZVLauf::EnumText(op.fKU_Zahlart_ID);
        }
        // A "-" is left out here because KandidatenBild turns it into the crossed-out bank. Other
        // marks stand in front of the kind's letters.
        if (t.value(4) != u'-')
            za = t.value(4) + za;
        if (zMode == zvMahnung)
            spalten << t.value(2) << t.value(7);
        else
            spalten << za << t.value(5) << t.value(6) << t.value(7);
        auto* it = new QTreeWidgetItem(lvJournalOP, spalten);
        if (!zaHinweis.isEmpty())
            it->setToolTip(6, zaHinweis);
        // Several items often share an account; its address is then read from the database once
        // and not per row.
        auto adresse = adressen.constFind(int32_t(konto.fID));
        if (adresse == adressen.constEnd())
            adresse = adressen.insert(int32_t(konto.fID), adressHinweis(konto));
        const QString hinweis = *adresse + QStringLiteral("\r\n\r\n") + fKandidaten->TerminHinweis(op);
        for (int s = 0; s < 3; ++s)
            it->setToolTip(s, hinweis);
        // The handlers find the item through this id and not through the position of the row,
        // which changes with the order. The account id beside it serves KontoGesucht, and the
        // matchcode in the next column the search by typing.
        it->setData(0, Qt::UserRole, id);
        it->setData(0, Qt::UserRole + 1, int32_t(konto.fID));
        it->setData(1, Qt::UserRole, konto.LMatchcode());
        it->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        // With GoingDown set the rows get their texts but no look into the journal or the archive,
        // which would need further reads for each row.
        if (GoingDown)
            continue;
        if (glbBelegArchivAktiv) {
            TBaseJournalHeader jh;
            if (ZVLauf::UrsprungsJournal(op, jh))
                it->setToolTip(3, jh.LExterneUID().trimmed());
        }
        const int bild = KandidatenBild(op, t.value(4));
        it->setData(0, BildRolle, bild);
        it->setIcon(0, kandidatenSymbol(bild));
        // Blue: the archive holds the item's document; red: a payment to an account that is no vendor.
        if (bild >= 0 && bild <= 7)
            it->setForeground(3, QColor(0, 0, 255));
        if (zMode == zvZahlung && (konto.fKontoart_ID == -1 || konto.LKontoart_Nr() != kaLieferantenkonto))
            it->setForeground(4, QColor(255, 0, 0));
    }
    BelegarchivBefehlSetzen();
}

QString TfmZahlungsverkehrD::adressHinweis(TKonto& konto)
{
    // The partner's name, street and place, one a line.
    TAdresse a;
    // The address of the account is preferred and the vendor address is second. Without either the
    // hint falls back to number and short text, so it does not stay empty.
    const int32_t adresse = konto.fAdresse_ID != 0 ? int32_t(konto.fAdresse_ID) : int32_t(konto.fLieferant_Adresse_ID);
    if (adresse == 0 || !OPLiesID(a, adresse))
        return konto.LKtonr().trimmed() + u' ' + konto.LKurztext().trimmed();
    QStringList zeilen;
    for (const QString& z : {a.FirmenName(), a.LStrasse(), a.FirmenOrt()})
        if (!z.trimmed().isEmpty())
            zeilen << z.trimmed();
    return zeilen.join(QStringLiteral("\r\n"));
}

void TfmZahlungsverkehrD::KandidatenBelegAnzeigen()
{
    QTreeWidgetItem* it = lvJournalOP->currentItem();
    TOPHeader op;
    // Needs the active list and a current row that can still be read; otherwise the call has no
    // effect.
    if (fListeAktiv && it && OPLiesID(op, it->data(0, Qt::UserRole).toInt()))
        ZVLauf::BelegAnzeigen(op);
}

void TfmZahlungsverkehrD::BelegarchivBefehlSetzen()
{
    miBelegarchiv->setVisible(glbBelegArchivAktiv);
    QTreeWidgetItem* it = lvJournalOP->currentItem();
    TOPHeader op;
    TBaseJournalHeader jh;
    // The order of the tests matters: op is filled by the first read and used by UrsprungsJournal,
    // which in turn fills jh for the last two. The command is enabled when the item has a document
    // and the user may see it.
    const bool beleg = glbBelegArchivAktiv && fListeAktiv && it && OPLiesID(op, it->data(0, Qt::UserRole).toInt()) && ZVLauf::UrsprungsJournal(op, jh)
                       && !jh.LExterneUID().trimmed().isEmpty() && ZVLauf::DarfBelegSehen(jh);
    miBelegarchiv->setEnabled(beleg);
}

// Returns the picture number for kandidatenSymbol, or -1 for none. A missing bank connection
// outranks everything about the archive, except in dunning, where no bank is needed.
int TfmZahlungsverkehrD::KandidatenBild(TOPHeader& op, const QString& bankKennzeichen)
{
    if (bankKennzeichen == u'-' && zMode != zvMahnung)
        return 10;
    if (!glbBelegArchivAktiv)
        return -1;
    TBaseJournalHeader jh;
    const QString uid = ZVLauf::UrsprungsJournal(op, jh) ? jh.LExterneUID().trimmed() : QString();
    const bool freigabeNoetig = zMode == zvZahlung && MandantDivEinstellung2 && MandantDivEinstellung2->LBelegarchivZahlungsfreigabe();
    // Without a document there is a picture only where a release is required, since such an item
    // is held up by the missing document. Elsewhere the row stays without one.
    if (uid.isEmpty())
        return freigabeNoetig ? 9 : -1;
    int bild = 0;
    if (freigabeNoetig) {
        bool frei = false;
        // Without the archive's answer the list still shows; the release counts as missing.
        try {
            frei = fFreigabe.IstBelegFreigegeben(zMode, op.fID);
        } catch (const Exception&) {
        }
        // 4 is released. 2 is an item that the last automatic run left out as unreleased and noted
        // in FErrorliste; 6 is any other item still waiting for its release.
        bild = frei ? 4 : FErrorliste.contains(int32_t(op.fID)) ? 2 : 6;
    }
    // Adding 1 leads to the grey variant of the same state: a released document gives 4, or 5 when
    // the user may not see it.
    return ZVLauf::DarfBelegSehen(jh) ? bild : bild + 1;
}

void TfmZahlungsverkehrD::OPBearbeiten()
{
    QTreeWidgetItem* it = lvJournalOP->currentItem();
    if (!fListeAktiv || !it)
        return;
    const int32_t opID = it->data(0, Qt::UserRole).toInt();
    std::unique_ptr<TfmOPHeaderEditorD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderEditorD>(nullptr, nullptr));
    if (QWidget* main = Application().MainForm()) {
        QRect r = d->frameGeometry();
        r.moveCenter(main->frameGeometry().center());
        d->move(r.topLeft());
    }
    int8_t k = 0;
    // The editor finds its record through key number and key buffer, so both are set before
    // ShowData.
    TBaseOPHeader::MakeKeyID(k, d->keyBuffer, opID);
    d->keyNo = uint8_t(k);
    // One item only: no paging through others, and it is not deleted from here.
    for (QWidget* w : std::initializer_list<QWidget*> {d->sbPrev, d->sbNext, d->nbDelete})
        w->setEnabled(false);
    d->miFirst->setEnabled(false);
    d->miLast->setEnabled(false);
    const bool ok = d->ShowData(dmChange) == mrOk;
    d.reset();
    if (ok && fKandidaten) {
        // The list keeps the texts of an item once they are built. They are dropped before the
        // item is computed again, or the row would go on showing the old values.
        fKandidaten->TexteVergessen(opID);
        fKandidaten->BerechneOPListe(0, opID, -1);
    }
    GlobalRefresh();
    // The list stays on the item edited.
    for (int i = 0; i < lvJournalOP->topLevelItemCount(); ++i)
        if (lvJournalOP->topLevelItem(i)->data(0, Qt::UserRole).toInt() == opID)
            lvJournalOP->setCurrentItem(lvJournalOP->topLevelItem(i));
    lvJournalOP->setFocus();
}

void TfmZahlungsverkehrD::KontoGesucht(TKonto& konto)
{
    const auto erste = [this](const std::function<bool(QTreeWidgetItem*)>& passt) -> QTreeWidgetItem* {
        for (int i = 0; i < lvJournalOP->topLevelItemCount(); ++i)
            if (passt(lvJournalOP->topLevelItem(i)))
                return lvJournalOP->topLevelItem(i);
        return nullptr;
    };
    const int32_t kontoID = konto.fID;
    // The account id is the exact test. Only when it finds nothing, and the list is not ordered by
    // number, does a row with the same matchcode count.
    QTreeWidgetItem* it = erste([kontoID](QTreeWidgetItem* i) { return i->data(0, Qt::UserRole + 1).toInt() == kontoID; });
    const QString matchcode = konto.LMatchcode().trimmed();
    if (!it && !rbTmpSortKtonr->isChecked() && !matchcode.isEmpty())
        it = erste([&matchcode](QTreeWidgetItem* i) { return i->data(1, Qt::UserRole).toString().trimmed() == matchcode; });
    if (it) {
        lvJournalOP->setCurrentItem(it);
        lvJournalOP->scrollToItem(it);
    }
    // The next search starts from an empty field, also for the same account.
    fKontoSuche->SetKonto(nullptr);
    edKontoSuche->clear();
    lvJournalOP->setFocus(Qt::OtherFocusReason);
}

// Completes, corrects and spreads the date of the head. It does not store the run by itself; that
// happens when the candidates are filtered again or at the next save.
void TfmZahlungsverkehrD::DatumVerlassen()
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    const QDate heute = UiServices().Now().date();
    const QString text = edDatum->text().trimmed();
    // An empty field means today.
    QDate d = text.isEmpty() ? heute : QDate::fromString(text, format);
    // Not a date: saving the run names it.
    if (!d.isValid())
        return;
    // A past date is replaced by today with a message. Dunning is exempt, and so is an
    // installation whose settings allow past dates, as read in FormShow.
    if (d < heute && zMode != zvMahnung && !ZVDatumKleinerHeute) {
        d = heute;
        edDatum->setText(d.toString(format));
        UiServices().MessageDlg(QStringLiteral("Das Datum darf nicht vor dem heutigen Tag liegen!"), mtError, mbOKOnly, 0);
    }
    edDatum->setText(d.toString(format));
    if (!fListeAktiv) {
        edMahnFilterDatum->setText(edDatum->text());
        return;
    }
    // Compared with the date held in the run, so leaving the field unchanged does not filter
    // again. The list depends on the date in dunning, or when the box that leaves out items too
    // far in the future is checked.
    const bool geaendert = d != fLauf->LDatum().ToDate();
    const bool haengtAb = zMode == zvMahnung || (zMode == zvEinziehung ? cbKeineOPinZukunftEinzieher : cbKeineOPinZukunftZahlung)->isChecked();
    if (geaendert && haengtAb) {
        edMahnFilterDatum->setText(edDatum->text());
        // The reset has to come first: with the list still active FilterAnwenden would go back to
        // the filter page instead of computing.
        ResetFilterAnsicht();
        FilterAnwenden();
    }
}

// Rebuilds the rows from the stored lines in the order of their sort key and selects the line that
// was current before, if it still exists. A run not yet stored shows an empty list.
void TfmZahlungsverkehrD::zeilenFuellen()
{
    GoingDown = true;
    const int32_t aktuell = lvZahlOP->currentItem() ? lvZahlOP->currentItem()->data(0, Qt::UserRole).toInt() : 0;
    lvZahlOP->clear();
    if (!fNeu) {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeySortiert(fLauf->fID, QString(), 0, 0, 0, 0);
        const bool nachKtonr = zeilenSortierung() == snKtonr;
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fZahlungsverkehr_ID) == int32_t(fLauf->fID); z.GetPB()->Next()) {
            // The same object serves one line after the other, so what it cached for the previous
            // line is dropped before sums and counts are asked for.
            z.FreeCache();
            TKonto konto;
            OPLiesID(konto, z.fKonto_ID);
            TBaseAdresse adresse;
            // The account number, or the matchcode of the address for both other orders, in step
            // with the title set by zeilenTitelSetzen. An account without address leaves the
            // column empty.
            const QString erste = nachKtonr ? konto.LKtonr().trimmed()
                                  : OPLiesID(adresse, konto.fAdresse_ID) ? adresse.LMatchcode().trimmed()
                                                                         : QString();
            // Amounts are shown with the opposite sign of the stored ones, and a missing amount
            // counts as zero.
            const auto primaer = [](TbetragRec* b) { return b ? -b->LBetragPrimaer() : Currency(); };
            const int32_t anzahl = z.LDetailZeilenCount();
            QString zahl = z.fZeilennummer % 1000 > 1 ? QString::number(z.fZeilennummer % 1000) + u':' + QString::number(anzahl)
                                                      : QStringLiteral("   ") + QString::number(anzahl);
            if (z.fStatus_ID != -1 && z.LStatus_Nr() == zsGebucht)
                zahl += u'G';
            QStringList spalten {erste, konto.LKurztext().trimmed(), zvdBetrag(primaer(z.LSummeBetragRec())),
                                 zvdBetrag(primaer(z.LSummeSkontoRec())), zahl};
            if (zMode == zvMahnung) {
                // The letter: the amount dunned, its highest level (" (S)" past the kind's last), its items.
                const int32_t stufe = z.LHoechsteMahnstufe();
                const bool ueber = ueberLetzterStufe(stufe, konto);
                spalten = QStringList {erste, konto.LKurztext().trimmed(), zvdBetrag(z.LSummeMahnbetrag()),
                                       QString::number(stufe) + (ueber ? QStringLiteral(" (S)") : QString()), QString::number(anzahl)};
            }
            // A collection line names the collection kind of its first item by letter, its hint by text.
            QString hinweis = konto.IdText();
            TOPHeader erster;
            // The first item speaks for the line, since the letter and the hint have room for one
            // collection kind.
            if (zMode == zvEinziehung && ZVLauf::ErsterOP(z.fID, erster) && erster.fKU_Zahlart_ID != -1) {
                const int art = int(erster.LKU_Zahlart_Nr());
                if (art >= 0 && art <= 5)
                    spalten[0] += u' ' + QStringLiteral("OBPN€C").at(art);
                hinweis += QStringLiteral("\r\n") + ZVLauf::EnumText(erster.fKU_Zahlart_ID);
            }
            auto* it = new QTreeWidgetItem(lvZahlOP, spalten);
            it->setData(0, Qt::UserRole, int32_t(z.fID));
            it->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            it->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
            QString info;
            // Red: SEPA mandate data missing or the vendor's payment release missing or run out.
            const bool freigabe = ZVLauf::CheckZahlungsfreigabe(*fLauf, z, 0, info);
            if (zMode == zvZahlung && !info.isEmpty())
                hinweis += QStringLiteral("\r\n\r\nZahlungsfreigabe: \r\n") + info;
            for (int s = 0; s < 5; ++s)
                it->setToolTip(s, hinweis);
            // DoOk asks about the same two conditions for the whole run before it closes and
            // refers to the red rows.
            if (!ZVLauf::SEPADatenVollstaendig(*fLauf, z) || !freigabe)
                for (int s = 0; s < 5; ++s)
                    it->setForeground(s, QColor(255, 0, 0));
            if (int32_t(z.fID) == aktuell)
                lvZahlOP->setCurrentItem(it);
        }
    }
    GoingDown = false;
    SummenAnzeigen();
    // Whether the run has lines decides which house banks may be offered, so the box is filled
    // again after each change of the lines.
    hausbankenFuellen();
}

// Adds up in the inland currency, because the lines may be in different ones; the rows themselves
// show the primary amounts.
void TfmZahlungsverkehrD::SummenAnzeigen()
{
    Currency summe, skonto;
    if (!fNeu) {
        TZahlungsverkehrZeile z;
        z.SetKeyRZahlungsverkehr(fLauf->fID);
        for (RecFirstOfKey(&z); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            z.FreeCache();
            // Dunned amounts are added with their own sign and have no discount. Payment and
            // collection amounts are turned, as in the rows.
            if (zMode == zvMahnung) {
                summe += z.LSummeMahnbetrag_Inl();
                continue;
            }
            if (TbetragRec* b = z.LSummeBetragRec())
                summe -= b->LBetragInland();
            if (TbetragRec* s = z.LSummeSkontoRec())
                skonto -= s->LBetragInland();
        }
    }
    lbSumme->setText(zvdBetrag(summe));
    lbSummeSkonto->setText(zvdBetrag(skonto));
}

// Reads the stored run, then the candidates if they are shown, then the lines. Changes to fLauf
// that were not saved are lost here, so callers save first.
void TfmZahlungsverkehrD::GlobalRefresh()
{
    if (!fNeu)
        OPLiesID(*fLauf, fLauf->fID);
    if (fListeAktiv)
        kandidatenFuellen();
    zeilenFuellen();
}

// Adds one open item and returns the id of the detail created, or 0 when nothing was added. The
// sign lets AddMarkierteOP go over its items twice: 1 takes open amounts from zero upwards, -1
// takes negative ones, 0 takes both. An item with nothing open therefore belongs to the first pass
// alone.
int32_t TfmZahlungsverkehrD::AddOP(int32_t opID, bool neueZeile, int vorzeichen)
{
    TOPHeader op;
    if (!OPLiesID(op, opID))
        return 0;
    if (vorzeichen != 0) {
        const TbetragRec* offen = op.LSummeOffen();
        const Currency o = offen ? offen->LBetragPrimaer() : Currency();
        if ((vorzeichen > 0 && o < Currency()) || (vorzeichen < 0 && !(o < Currency())))
            return 0;
    }
    // Dunning adds the item without amounts and skips the payment block, the release and the
    // computation of a discount.
    if (zMode == zvMahnung) {
        if (fLauf->fHausbank_ID == 0)
            throw EValidationViolation(QStringLiteral("Bitte eine Hausbank anlegen!"));
        SpeichereZV();
        if (fKandidaten)
            fKandidaten->TexteVergessen(opID);
        ZVLauf::TZVZeileErgebnis e;
        try {
            e = ZVLauf::AddZVZeileDetail(*fLauf, opID, nullptr, nullptr, faNetto, neueZeile ? ZVLauf::zaNeueZeile : ZVLauf::zaErweitern, false);
        } catch (...) {
            // The failed call may have changed fLauf in memory. It is read again before the error
            // goes on, so that the next save does not store those changes.
            OPLiesID(*fLauf, fLauf->fID);
            throw;
        }
        OPLiesID(*fLauf, fLauf->fID);
        if (fKandidaten)
            fKandidaten->BerechneOPListe(0, opID, -1);
        return e.detailID;
    }
    // An item added by hand takes the special date off the run, unless addHFUZahlung is set. It
    // happens before the save so that it is stored with it.
    if (!addHFUZahlung)
        fLauf->SHFU_Datum(TDateTime(NullDateTime));
    SpeichereZV();
    // A blocked item needs the user's consent. A No raises the silent exception, which
    // AddMarkierteOP passes over without listing it as an error.
    if (ZVZahlen::HatZahlungssperre(op, zMode)
        && !zvdFrage(zMode == zvZahlung ? QStringLiteral("Überweisungssperre! Trotzdem hinzufügen?") : QStringLiteral("Einziehungssperre! Trotzdem hinzufügen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Benutzer!"));
    if (fKandidaten)
        fKandidaten->TexteVergessen(opID);
    auto opb = ZVZahlen::OPBerechnungFuer(op, fLauf->LDatum(), true);
    std::unique_ptr<TbetragRec> betrag, skonto;
    TFaelligkeitsart fa = faNetto;
    // Fills betrag, skonto and fa from the item's state at the date of the run. fa keeps the net
    // due date it starts with if the call does not change it.
    ZVZahlen::SollIchZahlen(*opb, fLauf->LDatum(), true, itunterhalbToleranz, zMode, betrag, skonto, fa, cbImmerSkonto->isChecked());
    return zeileMitBetraegen(op, betrag.get(), skonto.get(), fa, neueZeile, 0).detailID;
}

// The common last step of AddOP and of the payment dialog. A detail id other than 0 changes that
// detail instead of adding one. The caller must have saved the run, since the line is written to
// the stored record.
ZVLauf::TZVZeileErgebnis TfmZahlungsverkehrD::zeileMitBetraegen(TOPHeader& op, const TbetragRec* betrag, const TbetragRec* skonto,
                                                                TFaelligkeitsart fa, bool neueZeile, int32_t aendernDetailID,
                                                                const TbetragRec* sonder, int32_t sonderKontoID)
{
    const int32_t opID = op.fID;
    // An item without collection kind gets one before it is written, as chosen by the pair of
    // buttons on the filter page.
    if (zMode == zvEinziehung)
        ZVLauf::SetzeKUZahlartEinzug(op, rbOhneAlsEinzieher->isChecked());
    // Stands before the write so that a refusal leaves the run untouched.
    fFreigabe.PruefeBelegFreigabe(zMode, opID);
    ZVLauf::TZVZeileErgebnis e;
    try {
        e = ZVLauf::AddZVZeileDetail(*fLauf, opID, betrag, skonto, fa, neueZeile ? ZVLauf::zaNeueZeile : ZVLauf::zaErweitern, false,
                                     aendernDetailID, sonder, sonderKontoID);
    } catch (...) {
        OPLiesID(*fLauf, fLauf->fID);
        throw;
    }
    OPLiesID(*fLauf, fLauf->fID);
    if (fKandidaten) {
        fKandidaten->TexteVergessen(opID);
        // Computes this one item again, so that the candidate list reflects what has just gone
        // into the run without building the whole list.
        fKandidaten->BerechneOPListe(0, opID, -1);
    }
    return e;
}

void TfmZahlungsverkehrD::AddMarkierteOP(bool neueZeile)
{
    const QList<QTreeWidgetItem*> markiert = lvJournalOP->selectedItems();
    std::vector<int32_t> ids;
    // Several marked rows need a confirmation, and their errors are collected. A single row is
    // added without a question and its error goes straight to the user.
    if (markiert.size() > 1) {
        const QString frage = neueZeile ? QStringLiteral("Achtung! Es wird für jenden OP eine eigene Zeile angelegt!")
                                        : QStringLiteral("Alle ") + QString::number(markiert.size()) + QStringLiteral(" markierten Datensätze übernehmen?");
        if (!zvdFrage(frage))
            return;
        // Goes through the list instead of markiert because the items should be added in the order
        // shown, which selectedItems does not promise. The ids are copied since a refresh rebuilds
        // the rows.
        for (int i = 0; i < lvJournalOP->topLevelItemCount(); ++i)
            if (lvJournalOP->topLevelItem(i)->isSelected())
                ids.push_back(lvJournalOP->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        QStringList fehler;
        // Invoices first, then credits.
        for (int vorzeichen : {1, -1})
            for (int32_t id : ids) {
                // An item that fails does not stop the others; its account, number and message are
                // kept for the end. With the open amounts 100, -30 and 50 the order of adding is
                // 100, 50, -30.
                try {
                    AddOP(id, neueZeile, vorzeichen);
                } catch (const ESilentRIViolation&) {
                } catch (const std::exception& ex) {
                    TOPHeader op;
                    TKonto konto;
                    const bool da = OPLiesID(op, id);
                    if (da)
                        OPLiesID(konto, op.fKonto_ID);
                    fehler << konto.LKtonr().trimmed() + u' ' + (da ? op.LOP_Nummer().trimmed() : QString()) + u' ' + QString::fromUtf8(ex.what());
                }
            }
        GlobalRefresh();
        // Thrown after the refresh, so the rows already show what was added when the message
        // appears.
        if (!fehler.isEmpty())
            throw Exception(fehler.join(QStringLiteral("\r\n")));
    } else if (QTreeWidgetItem* it = lvJournalOP->currentItem()) {
        AddOP(it->data(0, Qt::UserRole).toInt(), neueZeile, 0);
        GlobalRefresh();
    }
    lvJournalOP->setFocus();
}

// Adds the due items of the candidate list by itself. Dunning starts at once, the other modes ask
// for the due date first, and in batch mode the dialog also gives the weekdays for which a
// proposal each is made. FErrorliste is emptied first, so the red crosses belong to the latest
// run.
void TfmZahlungsverkehrD::AutomatischHinzufuegen(bool batch)
{
    if (!fKandidaten)
        return;
    FErrorliste.clear();
    ZVLauf::TZVAutomatikOptionen opt;
    std::unique_ptr<TfmZahlungsFrist> frist;
    TDateTime faelligBis;
    if (zMode == zvMahnung) {
        // Dunning asks nothing: the letters are due by the editor's date, without discount.
        batch = false;
        opt.mitSkonto = false;
        opt.mahnfaellig = [this](TOPHeader& op) { return fKandidaten->IstMahnfaellig(op); };
    } else {
        frist.reset(TFormBase::CreateForm<TfmZahlungsFrist>());
        frist->SZahlungsverkehrModus(zMode);
        frist->SBatchMode(batch);
        frist->SDatum(fLauf->LDatum());
        frist->move(geometry().center() - frist->rect().center());
        if (frist->ShowModal() != mrOk)
            return;
        faelligBis = TfmZahlungsFrist::DatumVon(frist->edDatum);
        // An empty date stops the run before anything has been added or logged.
        if (faelligBis == TDateTime(NullDateTime))
            throw EValidationViolation(QStringLiteral("Ungültiges Datum!"));
        opt.faelligPer = faelligBis;
        opt.mitSkonto = frist->MitSkonto();
        opt.immerSkonto = cbImmerSkonto->isChecked();
        // Handed over as a pointer, like the log below. Both outlive opt, which is local to this
        // call.
        opt.freigabe = &fFreigabe;
        opt.ohneAlsEinzieher = rbOhneAlsEinzieher->isChecked();
        if (frist->cbRechnungsdatum->isChecked())
            opt.rechnungVor = TfmZahlungsFrist::DatumVon(frist->edRechnungsdatum);
    }
    // The items the archive has not released are listed in the program's log, shown at the end.
    TLogHeader& log = StdLog();
    log.Clear();
    log.setBezeichnung(QStringLiteral("Zahlungsverkehr Automatik: nicht freigegebene fällige OP"));
    log.setZeitpunkt(TDateTime::Now());
    opt.protokoll = &log;
    WaitStart();
    struct Warten {
        bool laeuft = true;
        void stop()
        {
            // exchange makes the stop happen once: melden ends the waiting before its message
            // appears, and the destructor then finds it done. After an exception the destructor
            // does it instead.
            if (std::exchange(laeuft, false))
                WaitStop();
        }
        ~Warten() { stop(); }
    } warten;
    // The list is refreshed behind the message, and the log opens last and only if it has entries.
    const auto melden = [&](const ZVLauf::TZVAutomatikErgebnis& e, int vorschlaege) {
        warten.stop();
        GlobalRefresh();
        UiServices().MessageDlg(ZVLauf::AutomatikMeldung(e, vorschlaege), mtInformation, mbOKOnly, 0);
        FProtokollD::ProtokollAnzeigenWennNichtLeer(log);
    };
    // One pass over the rows currently shown, so the filter limits what can be added. Batch mode
    // calls it per proposal and single mode once.
    const auto hinzufuegen = [&] {
        SpeichereZV();
        std::vector<int32_t> ids;
        for (int i = 0; i < lvJournalOP->topLevelItemCount(); ++i)
            ids.push_back(lvJournalOP->topLevelItem(i)->data(0, Qt::UserRole).toInt());
        // Each day of a batch builds its list anew.
        opt.mitRueckueberweisungen = fKandidaten && fKandidaten->MitRueckueberweisungsOP();
        const ZVLauf::TZVAutomatikErgebnis e = ZVLauf::FaelligeOPHinzufuegen(*fLauf, ids, opt);
        // The items left out for lack of a release collect here over all days of a batch;
        // KandidatenBild then shows them with the red cross.
        FErrorliste.unite(e.ohneFreigabe);
        // The addition wrote the run's siblings and totals: the run is read again before the next save.
        OPLiesID(*fLauf, fLauf->fID);
        for (int32_t id : ids) {
            fKandidaten->TexteVergessen(id);
            fKandidaten->BerechneOPListe(0, id, -1);
        }
        return e;
    };
    if (!batch) {
        melden(hinzufuegen(), 0);
        return;
    }
    // One proposal per chosen weekday from the editor's date on; paying ahead takes the items
    // due on the following days that get no proposal of their own.
    const QList<int> wochentage = frist->FWochentage;
    const int tage = frist->batchTage();
    const bool vorab = frist->VorabBezahlen();
    const TDateTime start = fLauf->LDatum();
    // p counts the days from the date of the editor, and the weekday is the one of the resulting
    // date, 1 for Monday to 7 for Sunday.
    const auto gewaehlt = [&](int p) { return wochentage.contains(TDateTime(start.Value() + p).ToDate().dayOfWeek()); };
    ZVLauf::TZVAutomatikErgebnis gesamt;
    int vorschlaege = 0;
    int32_t ersterLauf = 0;
    // Example: start on a Monday, tage 6, Monday and Wednesday chosen. p = 0 and p = 2 each get a
    // proposal, the other days are skipped.
    for (int p = 0; p <= tage; ++p) {
        if (!gewaehlt(p))
            continue;
        neuerVorschlag(TDateTime(start.Value() + p));
        int verschiebung = 0;
        // Paying ahead counts the following days without a proposal. In the example Monday stops
        // at Wednesday and gets 1, so items due up to faelligBis + 0 + 1 go in. Wednesday counts
        // Thursday to Sunday and gets 4, which makes faelligBis + 2 + 4.
        if (vorab)
            for (int q = p + 1; q <= tage && !gewaehlt(q); ++q)
                ++verschiebung;
        opt.faelligPer = TDateTime(faelligBis.Value() + p + verschiebung);
        const ZVLauf::TZVAutomatikErgebnis e = hinzufuegen();
        gesamt.anzahl += e.anzahl;
        // An entry without bank connection can turn up on several days and is reported once.
        for (const QString& o : e.ohneBank)
            if (!gesamt.ohneBank.contains(o))
                gesamt.ohneBank << o;
        // Days on which nothing was due do not count as proposals. The first one that took items
        // is remembered so that the editor can return to it.
        if (e.anzahl > 0) {
            ++vorschlaege;
            if (ersterLauf == 0)
                ersterLauf = fLauf->fID;
        }
    }
    // The editor goes back to the first proposal that took items; the last one is cleaned up.
    if (ersterLauf != 0 && ersterLauf != fLauf->fID) {
        // neuerVorschlag finishes each proposal when the next one begins, but nothing follows the
        // last, so it is finished here. If no proposal took an item the editor stays on the last
        // one.
        vorschlagAbschliessen(fLauf->fFindIt);
        if (OPLiesID(*fLauf, ersterLauf)) {
            fNeu = false;
            laufAnzeigen();
        }
    }
    melden(gesamt, vorschlaege);
}

void TfmZahlungsverkehrD::ZeileAendern()
{
    QTreeWidgetItem* it = lvZahlOP->currentItem();
    TZahlungsverkehrZeile z;
    // A line deleted elsewhere in the meantime can no longer be read and opens no dialog.
    if (!it || fNeu || !OPLiesID(z, it->data(0, Qt::UserRole).toInt()))
        return;
    std::unique_ptr<TfmZahlZeileDetail> f(TFormBase::CreateForm<TfmZahlZeileDetail>(this));
    f->SEditor(this);
    f->SZahlungszeile(&z);
    // Just below the row, 50 pixels in from its left edge, kept inside the screen's work area.
    const QRect zeile = lvZahlOP->visualItemRect(it);
    QPoint p = lvZahlOP->viewport()->mapToGlobal(QPoint(zeile.left() + 50, zeile.bottom() + 1));
    // If there is no room below the row the dialog goes above it. Horizontally it is held between
    // the edges of the work area, with the left edge winning on a narrow screen.
    if (QScreen* s = QApplication::screenAt(p)) {
        const QRect area = s->availableGeometry();
        if (p.y() + f->height() > area.bottom())
            p.setY(lvZahlOP->viewport()->mapToGlobal(zeile.topLeft()).y() - f->height());
        p.setX(std::max(area.left(), std::min(p.x(), area.right() - f->width())));
    }
    f->move(p);
    f->ShowModal();
    f.reset();
    // The dialog took the line's last item: the line goes as by "Löschen".
    if (OPLiesID(z, z.fID) && ZVLauf::DetailIDs(z.fID).empty())
        ZVLauf::ZeileLoeschen(z.fID);
    GlobalRefresh();
    lvZahlOP->setFocus();
}

// Lets the user set the amounts of one item, either a new one (detailID 0) or a detail already in
// the run. It returns the id of the line, unlike AddOP, which returns that of the detail; 0 means
// cancelled or not found.
int32_t TfmZahlungsverkehrD::OpenZahlungsDialog(QWidget* owner, int32_t opID, int32_t detailID)
{
    TOPHeader op;
    if (!OPLiesID(op, opID))
        return 0;
    auto opb = ZVZahlen::OPBerechnungFuer(op, fLauf->LDatum(), true);
    std::unique_ptr<TfmZahlen> f(TFormBase::CreateForm<TfmZahlen>(owner ? owner : this));
    // The dialog holds a plain pointer to the computation. opb is declared before f and so is
    // destroyed after it.
    f->fOPB = opb.get();
    TZahlungsZeileDetail detail;
    const bool aendern = detailID != 0 && OPLiesID(detail, detailID);
    TFaelligkeitsart fa = faNetto;
    if (aendern) {
        f->OPBFindIt = detail.fOPFindIt;
        TKonto sonder;
        f->EditKtnr = detail.fSonder_Konto_ID != 0 && OPLiesID(sonder, detail.fSonder_Konto_ID) ? sonder.LKtonr().trimmed() : QString();
        // Empty amounts in the item's currency; the dialog reads the detail's own movements.
        TZahlungsverkehrZeile z;
        // Tells whether line and item have the same currency, which selects the conversion mode of
        // the three amounts below. A line that cannot be read counts as different.
        const bool gleicheWaehrung = OPLiesID(z, detail.fZahlungsZeile_ID) && z.fWaehrung_ID == op.fWaehrung_ID;
        for (auto* b : {&f->Betrag, &f->Skonto, &f->SonderZahlung}) {
            const TbetragRec* offen = op.LSummeOffen();
            *b = offen ? offen->CreateCopy() : std::make_unique<TbetragRec>();
            (*b)->SetZero();
            (*b)->SetAutoEuro_Nr(gleicheWaehrung ? aeNicht : aeJetzt);
        }
    } else {
        // The amounts proposed for a new item. The last argument is false, so the box "Immer mit
        // Skonto" has no influence in this dialog.
        ZVZahlen::SollIchZahlen(*opb, fLauf->LDatum(), true, itunterhalbToleranz, zMode, f->Betrag, f->Skonto, fa, false);
        const TbetragRec* offen = op.LSummeOffen();
        f->SonderZahlung = offen ? offen->CreateCopy() : std::make_unique<TbetragRec>();
        f->SonderZahlung->SetZero();
    }
    f->BetragFaktor = -1;
    f->fSkontoErlaubt = !opb->LNurVorschlaege();
    f->SetCaption(Caption());
    if (!aendern) {
        f->cbNeueZeile->setText(QStringLiteral("Neue ") + Caption() + QStringLiteral("szeile anlegen"));
        f->cbNeueZeile->setVisible(true);
    }
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    if (f->ShowModal() != mrOk)
        return 0;
    // A discount entered by hand does not go with a net due date, so a detail that was net becomes
    // the first discount level. One that already had a discount level keeps it.
    if (aendern && f->Skonto && mitBetrag(*f->Skonto))
        fa = detail.LFaelligkeitsart_Nr() == faNetto ? faSkonto1 : detail.LFaelligkeitsart_Nr();
    // Saved after the dialog is confirmed: a cancelled dialog has not stored anything here.
    SpeichereZV();
    return zeileMitBetraegen(op, f->Betrag.get(), f->Skonto.get(), fa, f->cbNeueZeile->isChecked(), aendern ? detailID : 0,
                             f->SonderZahlung.get(), f->SonderZKontoID)
        .zeileID;
}

bool TfmZahlungsverkehrD::ZVInfoMoeglich()
{
    if (fNeu || zMode == zvMahnung || !lvZahlOP->currentItem())
        return false;
    THausbank hb;
    TBaseNation n;
    const QString iso = OPLiesID(hb, fLauf->fHausbank_ID) && OPLiesID(n, hb.fNation_ID) ? n.LISO_Code().trimmed() : QString();
    // Available for Swiss house banks with each payment kind and for Austrian ones with the
    // foreign transfer alone. Without a readable nation the code is empty and the answer is false.
    return iso == QStringLiteral("CH") || (iso == QStringLiteral("AT") && fLauf->LZV_Zahlart_Nr() == zzAuslandueb);
}

void TfmZahlungsverkehrD::ZVInfo()
{
    if (!ZVInfoMoeglich())
        return;
    THausbank hb;
    TBaseNation n;
    const bool oesterreich = OPLiesID(hb, fLauf->fHausbank_ID) && OPLiesID(n, hb.fNation_ID) && n.LISO_Code().trimmed() == QStringLiteral("AT");
    // The cast gives both branches the same type; the Austrian dialog is then used through the
    // common base.
    std::unique_ptr<TfmZVInfo> f(oesterreich ? static_cast<TfmZVInfo*>(TFormBase::CreateForm<TfmAZVInfo>(this))
                                             : TFormBase::CreateForm<TfmZVInfo>(this));
    f->SZVZ(lvZahlOP->currentItem()->data(0, Qt::UserRole).toInt());
    f->ShowModal();
    f.reset();
    GlobalRefresh();
}

void TfmZahlungsverkehrD::VorschlaegeInaktiv(bool alle, bool inaktiv)
{
    // A dunning run has no payment proposals to switch.
    if (fNeu || zMode == zvMahnung)
        return;
    QTreeWidgetItem* it = lvZahlOP->currentItem();
    if (!alle && !it)
        return;
    // The call below can change the status of the run. If the run becomes locked or open again, or
    // is booked, the whole mask has to be set up anew; otherwise refreshing the lists is enough.
    const bool vorher = istAenderbar();
    // Line id 0 stands for all lines of the run.
    ZVLauf::VorschlaegeInaktiv(fLauf->fID, alle ? 0 : it->data(0, Qt::UserRole).toInt(), inaktiv);
    OPLiesID(*fLauf, fLauf->fID);
    if (istAenderbar() != vorher || fLauf->LStatus_Nr() == zsGebucht)
        ZVNachStatusaenderungLaden();
    else
        GlobalRefresh();
}

void TfmZahlungsverkehrD::ZVNachStatusaenderungLaden()
{
    // The run may be booked now (every line booked or inactive) or a proposal again.
    if (fLauf->LStatus_Nr() == zsGebucht && !fIndexAlle) {
        // Set before the call, so the run list is switched to all runs once per editor and not
        // after each further change.
        fIndexAlle = true;
        Zahlungsverkehr::BrowseAufAlleLaeufe(zMode, fLauf->fID);
    }
    laufAnzeigen();
}

void TfmZahlungsverkehrD::TeilbetragZahlen()
{
    QTreeWidgetItem* it = lvJournalOP->currentItem();
    if (!it || zMode == zvMahnung)
        return;
    // The dialog computes with the date of the run, so the mask is taken over before it opens.
    SpeichereZV();
    OpenZahlungsDialog(this, it->data(0, Qt::UserRole).toInt(), 0);
    GlobalRefresh();
    lvJournalOP->setFocus();
}

void TfmZahlungsverkehrD::AlleZeilenNeuAufteilen()
{
    // Only the id of the run is passed on, so a number of items per line just typed must be stored
    // first to count.
    SpeichereZV();
    ZVLauf::AlleZeilenNeuAufteilen(fLauf->fID);
    GlobalRefresh();
}

void TfmZahlungsverkehrD::sbAddOtherClick()
{
    if (!fKandidaten)
        return;
    // The menu with its two ways to find customer items exists for payment runs; the other modes
    // know just the selection of single items.
    if (zMode == zvZahlung) {
        pmKu->popup(sbAddOther->mapToGlobal(QPoint(0, sbAddOther->height())));
        return;
    }
    KundenOPAuswaehlen();
}

void TfmZahlungsverkehrD::KundenOPAuswaehlen()
{
    if (!fKandidaten)
        return;
    std::unique_ptr<TfmOPAuswahl> f(TFormBase::CreateForm<TfmOPAuswahl>(this));
    f->SKontoArt(zMode == zvZahlung ? 0 : 1);
    if (f->ShowModal() != mrOk)
        return;
    // The selection is copied before the dialog is destroyed in the next line.
    std::vector<int32_t> ids = f->Auswahl();
    f.reset();
    const auto negativ = [](int32_t id) {
        TOPHeader op;
        const TbetragRec* o = OPLiesID(op, id) ? op.LSummeOffen() : nullptr;
        return o && o->LBetragPrimaer() < Currency();
    };
    // Items with a negative open amount go first, the reverse of AddMarkierteOP, and within both
    // groups the order of the selection stays. An item that cannot be read counts as not negative;
    // AddOP then skips it.
    std::stable_partition(ids.begin(), ids.end(), negativ);
    for (const int32_t id : ids)
        AddOP(id, false, 0);
    GlobalRefresh();
    lvJournalOP->setFocus();
}

void TfmZahlungsverkehrD::AlleKundenMitNegativemSaldo()
{
    if (!fKandidaten || !miAlleKundenmitNegativemSaldo->isEnabled())
        return;
    WaitStart();
    struct Warten {
        ~Warten() { WaitStop(); }
    } warten;
    // Adds to the list already computed: it is not emptied first, so the candidates of the filter
    // remain beside the customers.
    fKandidaten->BerechneOPListe(2, -1, -1);
    // Once in the list they stay until the next filter.
    miAlleKundenmitNegativemSaldo->setEnabled(false);
    GlobalRefresh();
    if (lvJournalOP->topLevelItemCount() > 0)
        lvJournalOP->setCurrentItem(lvJournalOP->topLevelItem(0));
    lvJournalOP->setFocus();
}

// True only for customer accounts whose payment group can be read, since the last level is kept
// there. With a last level of 3, level 4 is past it and level 3 is not. zeilenFuellen marks such
// letters with "(S)".
bool TfmZahlungsverkehrD::ueberLetzterStufe(int32_t stufe, const TKonto& konto)
{
    TBaseKunde kunde;
    TBaseMahnart mahnart;
    return konto.fKontoart_ID != -1 && konto.LKontoart_Nr() == kaKundenkonto && OPLiesID(kunde, konto.fKunde_Adresse_ID)
           && OPLiesID(mahnart, kunde.fMahnart_ID) && stufe > int32_t(mahnart.fLetzte_Mahnstufe);
}

bool TfmZahlungsverkehrD::zeileLoeschbar(TZahlungsverkehrZeile& z) const
{
    // Depends on the order of the status values: those from zsCanUndo to zsGebucht lock the line.
    // Both the run and the line must be outside that range, so a single booked line stays even in
    // an open proposal.
    const auto ausgegeben = [](TZahlungstatus s) { return s >= zsCanUndo && s <= zsGebucht; };
    if (!ausgegeben(fLauf->fStatus_ID == -1 ? zsVorschlag : fLauf->LStatus_Nr())
        && !ausgegeben(z.fStatus_ID == -1 ? zsVorschlag : z.LStatus_Nr()))
        return true;
    // A letter past the last level goes to the lawyer, not out with the run.
    TKonto konto;
    return zMode == zvMahnung && !fNeu && OPLiesID(konto, z.fKonto_ID) && ueberLetzterStufe(z.LHoechsteMahnstufe(), konto);
}

// Removes the current line with its items. A line that may not be deleted is left alone without a
// message.
void TfmZahlungsverkehrD::ZeileLoeschen()
{
    QTreeWidgetItem* it = lvZahlOP->currentItem();
    if (!it)
        return;
    TZahlungsverkehrZeile z;
    if (!OPLiesID(z, it->data(0, Qt::UserRole).toInt()) || !zeileLoeschbar(z))
        return;
    // The item ids are gathered first, because the details that name them are gone after the
    // deletion. They are needed to compute those items again as candidates.
    const std::vector<int32_t> ops = [&] {
        std::vector<int32_t> r;
        for (int32_t did : ZVLauf::DetailIDs(z.fID)) {
            TZahlungsZeileDetail d;
            if (OPLiesID(d, did))
                r.push_back(d.fOP_Header_ID);
        }
        return r;
    }();
    ZVLauf::ZeileLoeschen(z.fID);
    if (fKandidaten)
        for (int32_t op : ops) {
            fKandidaten->TexteVergessen(op);
            fKandidaten->BerechneOPListe(0, op, -1);
        }
    GlobalRefresh();
    lvZahlOP->setFocus();
}

void TfmZahlungsverkehrD::zahlartGewechselt()
{
    if (AntiRekurs)
        return;
    QComboBox* c = zMode == zvEinziehung ? edKuZahlart : edLiZahlart;
    const TZV_Zahlart neu = TZV_Zahlart(c->currentData().toInt());
    // Choosing the kind the run already has must not save or switch anything.
    if (neu == fLauf->LZV_Zahlart_Nr())
        return;
    if (fNeu) {
        // A new run has no siblings yet, so the kind just changes in memory, and the items per
        // line follow it.
        fLauf->SZV_Zahlart_Nr(neu);
        anzahlOPVonHausbank();
    } else {
        // The proposal keeps one run per kind: the sibling of the kind, created when missing.
        SpeichereZV();
        std::unique_ptr<TZahlungsverkehr> s;
        RunInTransaction([&] { s = ZVLauf::CreateNewZahlungsverkehr(*fLauf, neu); });
        // The editor now shows the sibling run instead of the one before. The swap comes after the
        // transaction, so a failure in it leaves the editor on its old run.
        fLauf = std::move(s);
        ResetFilterAnsicht();
    }
    laufAnzeigen();
    CheckSEPAHausbank();
}

// The base class goes first. The splitter can be set only now, because before the window is shown
// its panes do not have their real widths.
void TfmZahlungsverkehrD::FormShow()
{
    TFormBaseDetail::FormShow();
    if (fLinksBreite > 0) {
        const QList<int> alt = spSplitter->sizes();
        const int gesamt = alt.size() == 2 ? alt[0] + alt[1] : 0;
        // The stored width applies if something is left for the right pane: with 1000 pixels in
        // all and 300 stored the panes become 300 and 700.
        if (gesamt > fLinksBreite)
            spSplitter->setSizes({fLinksBreite, gesamt - fLinksBreite});
    }
    ZVDatumKleinerHeute = CreateProgIni(QString())->ReadString(QStringLiteral("Default"), QStringLiteral("ZVDatumKleinerHeute"), QString()) == QStringLiteral("J");
    fMode = dmView;
    // An existing proposal opens with its candidates. A new one waits on the filter page, and a
    // locked one has the button disabled and keeps its notice.
    if (nbFilterAnwenden->isEnabled() && !fNeu)
        FilterAnwenden();
}

// Saves, then asks about missing SEPA mandate data, then about missing payment releases. A No
// raises the silent exception, which leaves before the modal result is set, so the window stays
// open. A run never stored closes without a save and without questions.
void TfmZahlungsverkehrD::DoOk()
{
    // A save that fails keeps the editor open with its message.
    if (!fNeu)
        SpeichereZV();
    if (!fNeu && !ZVLauf::AlleZeilenGeprueft(*fLauf)
        && !zvdFrage(QStringLiteral("Bei den Rot markierten Zeilen sind noch nicht alle erforderlichen Daten für\r\n"
                                    "SEPA Lastschrift (Creditor-ID, Mandat Datum, Mandat Referenznummer) eingegeben\r\nTrotzdem schließen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    QString info;
    if (!fNeu && zMode == zvZahlung && !ZVLauf::CheckAllZahlungsfreigabe(*fLauf, info)
        && !zvdFrage(QStringLiteral("Bei den Rot markierten Zeilen ist die Zahlungsfreigabe abgelaufen oder fehlt!\r\n") + info
                     + QStringLiteral("\r\n\r\nTrotzdem schließen?")))
        throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
    SetModalResult(mrOk);
}

void TfmZahlungsverkehrD::DoCancel() { DoOk(); }

namespace {
// Loading and saving must use the same group, or the stored settings would not be found.
constexpr int kProfilGruppe = 1;
}

// The key of the stored settings. It separates the three modes, so each keeps its own filter
// choices.
QString TfmZahlungsverkehrD::profilName() const
{
    return zMode == zvEinziehung ? QStringLiteral("Einziehungsvorschlag")
           : zMode == zvMahnung  ? QStringLiteral("Mahnvorschlag")
                                 : QStringLiteral("Zahlungsvorschlag");
}

void TfmZahlungsverkehrD::profilLaden()
{
    // One "name.Checked=0|1" or "name.Text=..." line per control; unknown names are left alone.
    for (const QString& zeile : ListenDruck::LadeProfilzeilen(kProfilGruppe, profilName())) {
        const qsizetype gleich = zeile.indexOf(u'=');
        // The last dot before the equals sign separates the name from the kind, so dots in the
        // value do no harm. "cbImmerSkonto.Checked=1" gives the name cbImmerSkonto, the kind
        // Checked and the value 1. A line without dot or equals sign is skipped.
        const qsizetype punkt = zeile.lastIndexOf(u'.', gleich);
        if (gleich < 0 || punkt < 0)
            continue;
        const QString name = zeile.left(punkt), art = zeile.mid(punkt + 1, gleich - punkt - 1), wert = zeile.mid(gleich + 1);
        if (art == QStringLiteral("Checked")) {
            if (auto* b = findChild<QAbstractButton*>(name))
                b->setChecked(wert == QStringLiteral("1"));
        } else if (art == QStringLiteral("ItemIndex")) {
            // A position for which the group has no button is ignored, and the default stays
            // checked.
            if (auto* g = findChild<QButtonGroup*>(name); g && g->button(wert.toInt()))
                g->button(wert.toInt())->setChecked(true);
        } else if (art == QStringLiteral("Width") && name == pnLeft->objectName()) {
            // Applied once the window has its size (FormShow).
            fLinksBreite = std::max(pnLeft->minimumWidth(), wert.toInt());
        } else if (art == QStringLiteral("Text")) {
            // Restores whole numbers from zero upwards. A negative value is ignored, and text that
            // is no number becomes 0.
            if (auto* e = findChild<QLineEdit*>(name); e && wert.toInt() >= 0)
                e->setText(QString::number(wert.toInt()));
        }
    }
}

// Stores a fixed choice of controls; those not named here start with their defaults the next time.
// A control added to the list needs an object name and one of the kinds profilLaden understands.
void TfmZahlungsverkehrD::profilSpeichern() const
{
    QStringList zeilen;
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*> {
             rbTmpSortKtonr, rbTmpSortMatchcode, rbTmpSortDatum, cbImmerSkonto, cbMitUeberweisungssperre, cbMitEinziehungssperre,
             cbUseFilter, cbKeineOPinZukunftEinzieher, cbKeineOPinZukunftZahlung})
        zeilen << b->objectName() + QStringLiteral(".Checked=") + (b->isChecked() ? u'1' : u'0');
    for (const QLineEdit* e : {edTageInZukunftEinzieher, edTageInZukunftZahlung})
        zeilen << e->objectName() + QStringLiteral(".Text=") + QString::number(e->text().trimmed().toInt());
    // No checked button is stored as the first date, so profilLaden can find a button for it.
    zeilen << rgSort_ZV->objectName() + QStringLiteral(".ItemIndex=") + QString::number(std::max(0, rgSort_ZV->checkedId()));
    zeilen << pnLeft->objectName() + QStringLiteral(".Width=") + QString::number(pnLeft->width());
    ListenDruck::SpeichereProfilzeilen(kProfilGruppe, profilName(), zeilen);
}

// Must run after the modal window has closed and while the form still exists: it reads the
// controls for the profile and still needs fLauf for the totals. Both totals are skipped for a run
// that was never stored.
void TfmZahlungsverkehrD::Schliessen()
{
    GoingDown = true;
    profilSpeichern();
    if (fKandidaten)
        fKandidaten->LoescheOPListe();
    fKandidaten.reset();
    if (!fNeu) {
        // The totals of every run of the proposal, then the recent runs of the mode.
        vorschlagAbschliessen(fLauf->fFindIt);
        ZVLauf::RecalcAllZVSumme(zMode, 10, false);
    }
}

// Finishes a proposal, that is all runs sharing a group number. The clean-up comes first so that
// only the runs left after it are recomputed.
void TfmZahlungsverkehrD::vorschlagAbschliessen(int32_t findIt)
{
    ZVLauf::ZVGruppeAufraeumen(findIt);
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    zv.SetKeyFindItZVZahlart(findIt, zzOhne);
    // Collected before the totals are written, so that the writing does not disturb the walk
    // through the key.
    std::vector<int32_t> ids;
    for (zv.GetPB()->Get(9); zv.GetPB()->status() == 0 && int32_t(zv.fFindIt) == findIt; zv.GetPB()->Next())
        ids.push_back(zv.fID);
    for (int32_t id : ids)
        ZVLauf::RecalcZVSumme(id);
}

// Closes the proposal of one batch day and opens the next with its candidates. The run must be
// stored and finished before neuenLaufAnlegen overwrites fLauf.
void TfmZahlungsverkehrD::neuerVorschlag(TDateTime datum)
{
    // With the list active this call goes back to the filter page, which the last call of the
    // method needs in order to compute a new list.
    if (fListeAktiv && fLauf->LStatus_Nr() == zsVorschlag)
        FilterAnwenden();
    SpeichereZV();
    vorschlagAbschliessen(fLauf->fFindIt);
    neuenLaufAnlegen();
    laufAnzeigen();
    // Comes after laufAnzeigen, which has written today's date into the field. Setting the text by
    // program does not end an edit, so DatumVerlassen is called by hand.
    edDatum->setText(zvdDatum(datum));
    DatumVerlassen();
    FilterAnwenden();
}

namespace Zahlungsverkehr {

QTreeWidget* Liste(QWidget* owner, const char* name, const QStringList& spalten)
{
    auto* l = new QTreeWidget(owner);
    // The name also serves as the key under which the column settings of the list are registered.
    l->setObjectName(QLatin1String(name));
    l->setRootIsDecorated(false);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setHeaderLabels(spalten);
    return l;
}

void Grossschreiben(QLineEdit* feld)
{
    // textEdited reports typing and not setText, so the correction does not start the handler
    // again. setText moves the cursor to the end, hence the position is taken before and put back
    // after, which lets the user insert in the middle.
    QObject::connect(feld, &QLineEdit::textEdited, feld, [feld](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = feld->cursorPosition();
            feld->setText(t.toUpper());
            feld->setCursorPosition(pos);
        }
    });
}

// Adds the two buttons and the matching keys F12 and Escape, so that button and key run the same
// function. The created buttons are handed back through the references for the caller to keep.
void OkAbbrechen(TFormBase* form, QHBoxLayout* zeile, QPushButton*& ok, QPushButton*& abbrechen, const std::function<void()>& beiOk,
                 const std::function<void()>& beiAbbrechen)
{
    ok = new QPushButton(QStringLiteral("&OK"), form);
    ok->setObjectName(QStringLiteral("nbOK"));
    ok->setDefault(true);
    abbrechen = new QPushButton(QStringLiteral("Abbrechen"), form);
    abbrechen->setObjectName(QStringLiteral("nbCancel"));
    zeile->addWidget(ok);
    zeile->addWidget(abbrechen);
    const auto aktion = [form](const char* name, const QString& text, const QKeySequence& k) {
        auto* a = new QAction(text, form);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        form->addAction(a);
        return a;
    };
    form->ConnectGuarded(ok, &QPushButton::clicked, beiOk);
    form->ConnectGuarded(aktion("miOK", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12)), &QAction::triggered, beiOk);
    form->ConnectGuarded(abbrechen, &QPushButton::clicked, beiAbbrechen);
    form->ConnectGuarded(aktion("miAbbrechen", QStringLiteral("&Abbrechen"), QKeySequence(Qt::Key_Escape)), &QAction::triggered,
                         beiAbbrechen);
}

// Opens the editor modally and returns the id of the run it ended on, which may differ from laufID
// after a change of the payment kind or a batch. 0 means that no run is left.
int32_t EditorOeffnen(TZVModus modus, int32_t laufID)
{
    std::unique_ptr<TfmZahlungsverkehrD> f(TFormBase::CreateForm<TfmZahlungsverkehrD>());
    f->Oeffnen(modus, laufID);
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->ShowModal();
    // Comes before the id is read again, because the clean-up in it can remove runs of the
    // proposal.
    f->Schliessen();
    const int32_t id = f->LaufID();
    if (id == 0)
        return 0;
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    zv.SetKeyID(id);
    zv.GetPB()->Curr();
    // A second read shows whether the run survived the closing, so the caller does not get the id
    // of a record that is gone.
    return zv.GetPB()->status() == 0 ? id : 0;
}

} // namespace Zahlungsverkehr
