/*
 * Edits one structure, a formula collection or a form layout, as a tree with amounts beside a
 * panel for the selected line, and provides the two lists that open this editor. Load() fills
 * FEAGliederung from the store, from a template or as a copy; edits go directly into that tree and
 * Save() stores it. After a structural change the methods run namenVergessen(), werteBerechnen()
 * and baumNeu() in this order, while SaldenNeu() also renews the balances behind the values. The
 * model works on plain pointers to lines, so it is emptied before a tree is replaced.
 * AntirekursRefresh and lockInitState keep the panel from reacting to changes the program makes
 * itself.
 */
#include "app/bwa/FEAFormelEditD.h"

#include "app/bwa/EAGldAuswVorbild.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structureeditors/FEAGliederungBasisD.h"
#include "app/structureeditors/FRichTextEditor.h"
#include "app/structures/FEAGldAuswahl.h"
#include "app/structures/EAGliederungVorbild.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/TabellenZelle.h"
#include "base/controls/CCtrlsLists.h"
#include "base/controls/CCtrlsRich.h"
#include "base/controls/RtfIO.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"
#include "base/forms/FensterAktion.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// One pattern for computed amounts and for the zero of a line without a formula, so both show two
// decimals: 1234.5 gets a thousands separator and ends in 50, and 0 shows as zero with two
// decimals.
const QString kBetrag = QStringLiteral("#,##0.00");

// Posted by the show: the values are computed once the window is up.
class TNachAnzeigeEvent : public QEvent {
public:
    static QEvent::Type typ()
    {
        // The type number is registered once, at the first use, and then stays the same. The event
        // posted by FormShow() and the comparison in customEvent() must see the same number.
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    TNachAnzeigeEvent() : QEvent(typ()) { }
};

// The lines whose data come from another structure, with their levels.
bool istReferenz(TEAGliederungExtArt a)
{
    // Decides which lower page PanelAktualisieren() shows. A kind not listed here, such as
    // eaaKonto or eaaText, gets the formula page and offers no level settings.
    switch (a) {
    case eaaKennzahlen:
    case eaaGuV:
    case eaaBilanz:
    case eaaBasis:
    case eaaKoartGld:
    case eaaKoartBasis:
    case eaaExtFormel:
    case eaaSaGuV:
    case eaaSaBilanz: return true;
    default: return false;
    }
}

// A level kind without levels of its own hides the lists that depend on it.
bool ohneLevel(TExtDatenLevelArt a) { return a == elaAlle || a == elaKeine || a == elaNurDaten; }

// Returns the widget with its own type, so that it can be created, named and assigned to its
// member in one expression.
template <class W>
W* benannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// Turns the identifiers in a formula into display names by plain text replacement, longest
// identifier first. With G1 named "Kosten" and G12 named "Umsatz", "G1+G12" first becomes
// "G1+Umsatz" and then "Kosten+Umsatz". In the opposite order G1 would also match inside G12 and
// leave "Kosten2".
QString EAGldIdentifierZuNamen(const QString& formel, const TEAGldNamensliste& liste)
{
    // The list is keyed by name, so it is turned round here. Where several names carry the same
    // identifier, the one visited last is used.
    QHash<QString, QString> name;
    for (auto it = liste.constBegin(); it != liste.constEnd(); ++it)
        if (!it->identifier.isEmpty())
            name.insert(it->identifier, it.key());
    // Only the copy has its operators, brackets and quotes turned into commas, to cut it into
    // words. The replacement works on the untouched formula, so its operators survive.
    QString kopie = formel;
    for (QChar& c : kopie)
        if (QStringView(u" /-+*^|<>()[]&%=,;\"'").contains(c))
            c = u',';
    QStringList teile = kopie.split(u',', Qt::SkipEmptyParts);
    teile.removeDuplicates();
    std::stable_sort(teile.begin(), teile.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString r = formel;
    // A word that is no known identifier, such as a number or a function name, stays as it is.
    for (const QString& t : teile)
        if (const auto it = name.constFind(t); it != name.constEnd())
            r.replace(t, *it);
    return r;
}

// ------------------------------------------------------------------------------ the editor

TfmEAFormelEditD::TfmEAFormelEditD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAFormelEditD"));
    SetBorderStyle(bsSizeable);
    resize(1000, 640);

    fModell = new TEAGldBaumModell(3, this);
    fModell->Ueberschriften = {QStringLiteral("Bezeichnung"), QStringLiteral("Matchcode"), QStringLiteral("Betrag")};
    // While fBaumLeer is set the model has no root and therefore asks for no line. This is what
    // allows the tree behind it to be replaced or changed; baumNeu() lifts the state.
    fModell->Wurzeln = [this]() -> std::vector<TEAGliederungEx*> {
        if (!FEAGliederung || fBaumLeer)
            return {};
        return {FEAGliederung.get()};
    };
    fModell->Kinder = [this](TEAGliederungEx* z) { return kinder(z); };
    fModell->Daten = [this](TEAGliederungEx* z, int spalte, int rolle) { return daten(z, spalte, rolle); };
    // The root can be renamed although it cannot be dragged. Every other line must be one that
    // ziehbar() accepts, and a protected structure allows no renaming at all.
    fModell->Editierbar = [this](TEAGliederungEx* z) { return z && (z->IstRoot() || ziehbar(z)) && !Geschuetzt(); };
    fModell->Umbenennen = [this](TEAGliederungEx* z, const QString& text) {
        z->Rec().SBezeichnung(text);
        PanelAktualisieren();
    };
    fModell->Ziehbar = [this](TEAGliederungEx* z) { return ziehbar(z); };
    fModell->DropErlaubt = [this](const TEAGldDrop& d) { return DropErlaubt(d); };
    fModell->Drop = [this](const TEAGldDrop& d) { Application().Guard(this, [&] { Drop(d); }); };

    vtvGliederung = new TCVirtualStringTree(this);
    vtvGliederung->setObjectName(QStringLiteral("vtvGliederung"));
    vtvGliederung->setModel(fModell);
    vtvGliederung->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtvGliederung->setDragEnabled(true);
    vtvGliederung->setAcceptDrops(true);
    vtvGliederung->setDropIndicatorShown(true);
    vtvGliederung->setDragDropMode(QAbstractItemView::InternalMove);
    vtvGliederung->setDefaultDropAction(Qt::MoveAction);
    // The view never starts editing by itself. NeuerEintrag() and EintragUmbenennen() open the
    // edit field, because they must first switch off the tree's shortcuts.
    vtvGliederung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtvGliederung->setContextMenuPolicy(Qt::CustomContextMenu);
    vtvGliederung->header()->resizeSection(0, 300);
    vtvGliederung->header()->resizeSection(1, 70);
    vtvGliederung->header()->resizeSection(2, 100);

    rbSachkontosalden = benannt(new QRadioButton(QStringLiteral("Sachkontosalden"), this), "rbSachkontosalden");
    rbKoresalden = benannt(new QRadioButton(QStringLiteral("Koresalden"), this), "rbKoresalden");
    rbSachkontosalden->setChecked(true);
    auto* quelle = new QHBoxLayout;
    quelle->addWidget(rbSachkontosalden);
    quelle->addWidget(rbKoresalden);
    quelle->addStretch(1);

    // The panel of the selected line.
    auto* panel = benannt(new QWidget(this), "pnZeile");
    auto* pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    edBezeichnungText = benannt(new QLineEdit(panel), "edBezeichnungText");
    edBezeichnungText->setReadOnly(true);
    nbEditText = benannt(new QPushButton(QStringLiteral("Edit Text"), panel), "nbEditText");
    auto* textZeile = new QHBoxLayout;
    textZeile->addWidget(edBezeichnungText, 1);
    textZeile->addWidget(nbEditText);
    pl->addLayout(textZeile);

    gbDatenart = benannt(new QGroupBox(QStringLiteral("Datenart"), panel), "gbDatenart");
    auto* gd = new QGridLayout(gbDatenart);
    // Creates one kind button in a grid of three columns: number 7 lands in row 2, column 1, both
    // counted from 0. It listens to clicked, which setChecked() does not emit, so showing a line
    // in the panel does not run DatenartGeklickt() and wipe its reference.
    const auto radio = [this, gd](QRadioButton*& rb, const char* name, const QString& text, int n) {
        rb = benannt(new QRadioButton(text, gbDatenart), name);
        gd->addWidget(rb, n / 3, n % 3);
        ConnectGuarded(rb, &QRadioButton::clicked, [this, rb] { DatenartGeklickt(rb); });
    };
    radio(rbFormel, "rbFormel", QStringLiteral("Formel"), 0);
    radio(rbGuv, "rbGuv", QStringLiteral("G.u.V."), 1);
    radio(rbBilanz, "rbBilanz", QStringLiteral("Bilanz"), 2);
    radio(rbKonten, "rbKonten", QStringLiteral("Konten"), 3);
    radio(rbText, "rbText", QStringLiteral("Text"), 4);
    radio(rbBasis, "rbBasis", QStringLiteral("Basisgld."), 5);
    radio(rbKoart, "rbKoart", QStringLiteral("Kostenarten"), 6);
    radio(rbKoartGld, "rbKoartGld", QStringLiteral("Koartgld."), 7);
    radio(rbKennzahlen, "rbKennzahlen", QStringLiteral("Kennzahlen"), 8);
    radio(rbSaGuVGld, "rbSaGuVGld", QStringLiteral("S-Gld. G.u.V."), 9);
    radio(rbSaBilanzGld, "rbSaBilanzGld", QStringLiteral("S-Gld Bilanz"), 10);
    // Hidden, so the kind cannot be chosen, yet the button stays in use: PanelAktualisieren()
    // checks it for a line that has the kind, and BasisOderExtZeileWaehlen() reads that state.
    radio(rbExtFormel, "rbExtFormel", QStringLiteral("n/a Formeln"), 11);
    rbExtFormel->hide();
    pl->addWidget(gbDatenart);

    // The upper page: what the line's kind names.
    pcOben = benannt(new QStackedWidget(panel), "pcOben");
    const auto seite = [this](QWidget*& s, const char* name) {
        s = benannt(new QWidget(pcOben), name);
        pcOben->addWidget(s);
        auto* f = new QFormLayout(s);
        f->setContentsMargins(0, 0, 0, 0);
        return f;
    };
    const auto mitKnopf = [](QWidget* p, QLineEdit*& e, const char* name, QPushButton*& b, const char* bname) {
        e = benannt(new QLineEdit(p), name);
        b = benannt(new QPushButton(QStringLiteral("..."), p), bname);
        // In a dialog an auto-default button would be pressed by Enter in a neighbouring field,
        // opening a choice while the user only wants to finish the typed value.
        b->setAutoDefault(false);
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        h->addWidget(b);
        return h;
    };
    QFormLayout* f = seite(tsCode, "tsCode");
    edCode = benannt(new QLineEdit(tsCode), "edCode");
    f->addRow(QStringLiteral("Code:"), edCode);
    f = seite(tsFormel, "tsFormel");
    meFormel = benannt(new QPlainTextEdit(tsFormel), "meFormel");
    // The field shows display names, while the line stores identifiers. Changes therefore go
    // through FormelBearbeiten(), which translates in both directions.
    meFormel->setReadOnly(true);
    f->addRow(meFormel);
    f = seite(tsGuV, "tsGuV");
    auto* guvZeile = mitKnopf(tsGuV, edGuV, "edGuV", nbGuV, "nbGuV");
    lbGuV = benannt(new QLabel(tsGuV), "lbGuV");
    guvZeile->setStretch(0, 0);
    guvZeile->addWidget(lbGuV, 1);
    f->addRow(QStringLiteral("Gliederung:"), guvZeile);
    f->addRow(QStringLiteral("Summe:"), mitKnopf(tsGuV, edSubGuV, "edSubGuV", nbSubGuV, "nbSubGuV"));
    edSubGuV->setReadOnly(true);
    f = seite(tsKonten, "tsKonten");
    edVon = benannt(new QLineEdit(tsKonten), "edVon");
    edBis = benannt(new QLineEdit(tsKonten), "edBis");
    edVon->setMaxLength(12);
    edBis->setMaxLength(12);
    f->addRow(QStringLiteral("Von:"), edVon);
    f->addRow(QStringLiteral("Bis:"), edBis);
    f = seite(tsText, "tsText");
    cbTextFilter = benannt(new QCheckBox(QStringLiteral("mit Vorgänger filtern"), tsText), "cbTextFilter");
    f->addRow(cbTextFilter);
    f = seite(tsBasis, "tsBasis");
    f->addRow(QStringLiteral("Basiszeile:"), mitKnopf(tsBasis, edBasis, "edBasis", nbBasis, "nbBasis"));
    edBasis->setReadOnly(true);
    f = seite(tsExtFormel, "tsExtFormel");
    f->addRow(QStringLiteral("Formel:"), mitKnopf(tsExtFormel, edExtFormel, "edExtFormel", nbExtFormel, "nbExtFormel"));
    edExtFormel->setReadOnly(true);
    pl->addWidget(pcOben);

    auto* formeln = new QHBoxLayout;
    nbFormel = benannt(new QPushButton(QStringLiteral("Formel"), panel), "nbFormel");
    nbFormel2 = benannt(new QPushButton(QStringLiteral("F2"), panel), "nbFormel2");
    nbBezFormel = benannt(new QPushButton(QStringLiteral("Bez. Formel"), panel), "nbBezFormel");
    for (QPushButton* b : {nbFormel, nbFormel2, nbBezFormel, nbEditText, nbSubGuV, nbBasis, nbExtFormel})
        b->setAutoDefault(false);
    for (QPushButton* b : {nbFormel, nbFormel2, nbBezFormel})
        formeln->addWidget(b);
    formeln->addStretch(1);
    cbZwischensumme = benannt(new QCheckBox(QStringLiteral("Zwischensumme"), panel), "cbZwischensumme");
    formeln->addWidget(cbZwischensumme);
    pl->addLayout(formeln);

    auto* format = new QHBoxLayout;
    lbFormatierung = new QLabel(QStringLiteral("Zeilenformat:"), panel);
    edFormatierung = benannt(new QLineEdit(panel), "edFormatierung");
    lbFormatierung->setBuddy(edFormatierung);
    lbFormatierungText = benannt(new QLabel(panel), "lbFormatierungText");
    format->addWidget(lbFormatierung);
    format->addWidget(edFormatierung);
    nbFormatierung = benannt(new QPushButton(QStringLiteral("..."), panel), "nbFormatierung");
    nbFormatierung->setAutoDefault(false);
    format->addWidget(nbFormatierung);
    format->addWidget(lbFormatierungText, 1);
    pl->addLayout(format);

    // The lower page: the levels of a referenced structure, or the formula.
    pcUnten = benannt(new QStackedWidget(panel), "pcUnten");
    tsLevel = benannt(new QWidget(pcUnten), "tsLevel");
    auto* fl = new QFormLayout(tsLevel);
    fl->setContentsMargins(0, 0, 0, 0);
    // The order of the entries is tied to the enum values. This first box has no "Keine" entry, so
    // each entry after the first is one lower than its enum value, while in the second box entry
    // and value are equal. Inserting or moving an entry needs matching changes in
    // PanelAktualisieren(), LevelArt1Geaendert() and LevelArt2Geaendert().
    cxExtDatenLevelArt1 = benannt(new QComboBox(tsLevel), "cxExtDatenLevelArt1");
    cxExtDatenLevelArt1->addItems({QStringLiteral("Alle Summen und Konten"), QStringLiteral("bis Hierarchie"), QStringLiteral("bis Formatlevel"),
                                   QStringLiteral("bis Hierarchie (keine Konten)"), QStringLiteral("bis Formatlevel (keine Konten)"),
                                   QStringLiteral("nur Konten"), QStringLiteral("bis Zuordnungen")});
    edExtDatenLevel1 = benannt(new QSpinBox(tsLevel), "edExtDatenLevel1");
    cxExtDatenLevelArt2 = benannt(new QComboBox(tsLevel), "cxExtDatenLevelArt2");
    cxExtDatenLevelArt2->addItems({QStringLiteral("Alle Summen und Konten"), QStringLiteral("Keine"), QStringLiteral("Hierarchien"),
                                   QStringLiteral("Formatlevel"), QStringLiteral("Hierarchien (keine Konten)"),
                                   QStringLiteral("Formatlevel (keine Konten)"), QStringLiteral("nur Konten")});
    edExtDatenLevel2 = benannt(new QSpinBox(tsLevel), "edExtDatenLevel2");
    // Zero has to be allowed, as the kinds without levels store 0. A stored value above 99 is
    // shown as 99; the resulting valueChanged is ignored by the check in the field handlers, so
    // the record keeps its own value.
    for (QSpinBox* s : {edExtDatenLevel1, edExtDatenLevel2})
        s->setRange(0, 99);
    auto* l1 = new QHBoxLayout;
    l1->addWidget(cxExtDatenLevelArt1, 1);
    l1->addWidget(edExtDatenLevel1);
    auto* l2 = new QHBoxLayout;
    l2->addWidget(cxExtDatenLevelArt2, 1);
    l2->addWidget(edExtDatenLevel2);
    fl->addRow(QStringLiteral("Hierarchiestufen für Auswertung:"), l1);
    fl->addRow(QStringLiteral("Zusätzliche Untersummen am Bildschirm:"), l2);
    cbIgnoreDavon = benannt(new QCheckBox(QStringLiteral("Davon-Positionen als normale Summe"), tsLevel), "cbIgnoreDavon");
    fl->addRow(cbIgnoreDavon);
    pcUnten->addWidget(tsLevel);
    tsUntenFormel = benannt(new QWidget(pcUnten), "tsUntenFormel");
    meUntenFormel = benannt(new QPlainTextEdit(tsUntenFormel), "meUntenFormel");
    meUntenFormel->setReadOnly(true);
    (new QVBoxLayout(tsUntenFormel))->addWidget(meUntenFormel);
    tsUntenFormel->layout()->setContentsMargins(0, 0, 0, 0);
    pcUnten->addWidget(tsUntenFormel);
    pl->addWidget(pcUnten, 1);

    auto* erlaubt = new QHBoxLayout;
    cbSachkontoErlaubt = benannt(new QCheckBox(QStringLiteral("Sachkontoausw."), panel), "cbSachkontoErlaubt");
    cbKoreErlaubt = benannt(new QCheckBox(QStringLiteral("Koreauswertung"), panel), "cbKoreErlaubt");
    erlaubt->addWidget(cbSachkontoErlaubt);
    erlaubt->addWidget(cbKoreErlaubt);
    erlaubt->addStretch(1);
    pl->addLayout(erlaubt);

    auto* split = new QSplitter(Qt::Horizontal, this);
    auto* links = new QWidget(split);
    auto* ll = new QVBoxLayout(links);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addLayout(quelle);
    ll->addWidget(vtvGliederung, 1);
    split->addWidget(links);
    split->addWidget(panel);
    split->setSizes({560, 440});

    nbExport = benannt(new QPushButton(QStringLiteral("als Vorbild"), this), "nbExport");
    nbAuswertungen = benannt(new QPushButton(QStringLiteral("Auswertungen"), this), "nbAuswertungen");
    nbOk = benannt(new QPushButton(QStringLiteral("&OK"), this), "nbOk");
    nbCancel = benannt(new QPushButton(QStringLiteral("Abbrechen"), this), "nbCancel");
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(nbExport);
    knoepfe->addWidget(nbAuswertungen);
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    for (QPushButton* b : {nbExport, nbAuswertungen, nbOk, nbCancel})
        b->setAutoDefault(false);
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(split, 1);
    vl->addLayout(knoepfe);

    // The tree's commands act while the tree has the focus; saving and cancelling anywhere.
    pmCommand = new QMenu(this);
    const auto befehl = [this](QAction*& a, const char* name, const QString& text, const QKeySequence& taste, std::function<void()> fn) {
        a = FensterAktion(this, vtvGliederung, pmCommand, name, text, taste, Qt::WidgetWithChildrenShortcut);
        ConnectGuarded(a, &QAction::triggered, std::move(fn));
    };
    befehl(miNeueSumme, "miNeueSumme", QStringLiteral("neuer Eintrag"), QKeySequence(Qt::Key_Insert), [this] { NeuerEintrag(); });
    befehl(miSummelschen, "miSummelschen", QStringLiteral("Eintrag löschen"), QKeySequence(Qt::Key_Delete), [this] { EintragLoeschen(); });
    befehl(miSummeumbenennen, "miSummeumbenennen", QStringLiteral("Eintrag umbenennen"), QKeySequence(Qt::Key_F2), [this] { EintragUmbenennen(); });
    pmCommand->addSeparator();
    befehl(miindieZwischenablage, "miindieZwischenablage", QStringLiteral("in die Zwischenablage"), QKeySequence(Qt::CTRL | Qt::Key_C),
           [this] { InDieZwischenablage(); });
    pmCommand->addSeparator();
    // The template commands change the tree under the view: it is emptied first and built again
    // afterwards, also when the command fails.
    const auto vorbild = [this](const std::function<void(TEAGliederungEx&)>& tun) {
        // The flag must be set before Neu(), because the model asks Wurzeln again when it rebuilds
        // and would otherwise pick up the old lines.
        fBaumLeer = true;
        fModell->Neu();
        try {
            tun(*FEAGliederung);
        } catch (...) {
            namenVergessen();
            // SaldenNeu() ends in baumNeu(), which clears fBaumLeer. Without this call a failed
            // command would leave an empty tree on the screen, so the rebuild comes before the
            // exception goes on.
            SaldenNeu();
            throw;
        }
        namenVergessen();
        SaldenNeu();
    };
    befehl(miVorbildzuruecksetzen, "miVorbildzurcksetzten", QStringLiteral("Vorbild zurücksetzen"), QKeySequence(),
           [vorbild] { vorbild([](TEAGliederungEx& g) { EAGliederungVorbild::VorbildZuruecksetzen(g); }); });
    befehl(miAnderesVorbildauswaehlen, "miAnderesVorbildauswaehlen", QStringLiteral("Anderes Vorbild auswählen..."), QKeySequence(),
           [vorbild] { vorbild([](TEAGliederungEx& g) { EAGliederungVorbild::AnderesVorbildAuswaehlen(g); }); });
    befehl(mialleAenderungenaufVorbildzuruecksetzen, "mialleAenderungenaufVorbildzuruecksetzen", QStringLiteral("alle Änderungen auf Vorbild zurücksetzen"),
           QKeySequence(), [vorbild] { vorbild([](TEAGliederungEx& g) { EAGliederungVorbild::AlleAenderungenAufVorbild(g); }); });
    befehl(miinDateiSpeichern, "miinDateiSpeichern", QStringLiteral("in Datei speichern..."), QKeySequence(), [this] { InDateiSpeichern(); });
    befehl(miausDateiLaden, "miausDateiLaden", QStringLiteral("aus Datei laden..."), QKeySequence(), [this] { AusDateiLaden(); });
    pmCommand->addSeparator();
    miSpeichern = FensterAktion(this, this, pmCommand, "miSpeichern", QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12));
    miAbbrechen = FensterAktion(this, this, pmCommand, "miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape));
    ConnectGuarded(miSpeichern, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { AlsVorbild(); });
    ConnectGuarded(nbAuswertungen, &QPushButton::clicked, [this] { AuswertungenZeigen(); });
    connect(vtvGliederung, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The text depends on the selection, so it is composed just before the menu opens.
        miSummelschen->setText(LoeschenText());
        pmCommand->popup(vtvGliederung->viewport()->mapToGlobal(p));
    });
    // While a description is edited in place, the tree's keys belong to the edit field.
    connect(vtvGliederung->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        for (QAction* a : vtvGliederung->actions())
            a->setEnabled(true);
    });
    // setModel() gives the view a new selection model. This connection therefore has to come after
    // the model is set, and would be lost if another model were set later.
    connect(vtvGliederung->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Application().Guard(this, [this] { PanelAktualisieren(); }); });
    for (QRadioButton* rb : {rbSachkontosalden, rbKoresalden})
        ConnectGuarded(rb, &QRadioButton::clicked, [this] { SaldenNeu(); });

    ConnectGuarded(nbFormel, &QPushButton::clicked, [this] { FormelBearbeiten(0); });
    ConnectGuarded(nbFormel2, &QPushButton::clicked, [this] { FormelBearbeiten(1); });
    ConnectGuarded(nbBezFormel, &QPushButton::clicked, [this] { FormelBearbeiten(2); });
    ConnectGuarded(nbEditText, &QPushButton::clicked, [this] { TextBearbeiten(); });
    ConnectGuarded(nbSubGuV, &QPushButton::clicked, [this] { SubZeileWaehlen(); });
    ConnectGuarded(nbBasis, &QPushButton::clicked, [this] { BasisOderExtZeileWaehlen(); });
    ConnectGuarded(nbExtFormel, &QPushButton::clicked, [this] { BasisOderExtZeileWaehlen(); });
    ConnectGuarded(edGuV, &QLineEdit::editingFinished, [this] { GldReferenzExit(); });
    ConnectGuarded(nbGuV, &QPushButton::clicked, [this] { GldReferenzWaehlen(); });
    ConnectGuarded(nbFormatierung, &QPushButton::clicked, [this] { FormatierungWaehlen(); });
    ConnectGuarded(edFormatierung, &QLineEdit::editingFinished, [this] { FormatierungExit(); });
    // Common frame of the field handlers: the edit goes to the single selected line. It is dropped
    // when none or several lines are selected, and while PanelAktualisieren() fills the fields,
    // since setting a spin box emits the same signal as the user's input.
    const auto feld = [this](auto* w, auto signal, std::function<void(TEAGliederungEx&)> tun) {
        ConnectGuarded(w, signal, [this, tun] {
            TEAGliederungEx* z = Markierte1();
            if (!z || AntirekursRefresh)
                return;
            tun(*z);
        });
    };
    feld(edVon, &QLineEdit::editingFinished, [this](TEAGliederungEx& z) { z.Rec().SKtonr_Von(edVon->text()); });
    feld(edBis, &QLineEdit::editingFinished, [this](TEAGliederungEx& z) { z.Rec().SKtonr_Bis(edBis->text()); });
    feld(cbTextFilter, &QCheckBox::clicked, [this](TEAGliederungEx& z) { z.Rec().fExtUsePrevFilter = cbTextFilter->isChecked(); });
    feld(cbZwischensumme, &QCheckBox::clicked, [this](TEAGliederungEx& z) { z.Rec().fZwischensumme = cbZwischensumme->isChecked(); });
    feld(cbIgnoreDavon, &QCheckBox::clicked, [this](TEAGliederungEx& z) { z.Rec().fExtDatenDavonIgnor = cbIgnoreDavon->isChecked(); });
    // The code belongs to the root alone. Text that is no number leaves the old code in the
    // record.
    feld(edCode, &QLineEdit::editingFinished, [this](TEAGliederungEx& z) {
        bool ok = false;
        const int code = edCode->text().trimmed().toInt(&ok);
        if (z.IstRoot() && ok)
            z.Rec().fPosIndex = code;
    });
    feld(cxExtDatenLevelArt1, &QComboBox::activated, [this](TEAGliederungEx&) { LevelArt1Geaendert(cxExtDatenLevelArt1->currentIndex()); });
    feld(cxExtDatenLevelArt2, &QComboBox::activated, [this](TEAGliederungEx&) { LevelArt2Geaendert(cxExtDatenLevelArt2->currentIndex()); });
    feld(edExtDatenLevel1, &QSpinBox::valueChanged, [this](TEAGliederungEx& z) { z.Rec().fExtDatenLevel = edExtDatenLevel1->value(); });
    feld(edExtDatenLevel2, &QSpinBox::valueChanged, [this](TEAGliederungEx& z) { z.Rec().fExtDatenLevel2 = edExtDatenLevel2->value(); });
    // These two boxes concern the whole structure and must work whatever is selected, so they
    // bypass the single-line check of the field handlers.
    ConnectGuarded(cbSachkontoErlaubt, &QCheckBox::clicked, [this] { ErlaubnisGeklickt(cbSachkontoErlaubt); });
    ConnectGuarded(cbKoreErlaubt, &QCheckBox::clicked, [this] { ErlaubnisGeklickt(cbKoreErlaubt); });
}

TfmEAFormelEditD::~TfmEAFormelEditD()
{
    // Model and view are Qt children and are destroyed only after the members of this class. The
    // model therefore has to give up its lines first, before FEAGliederung frees them.
    fModell->Wurzeln = nullptr;
    fModell->Neu();
    // The value cache was built on the tree and on the balance query, so it goes before either of
    // them.
    FEAGldSaldoCache.reset();
}

void TfmEAFormelEditD::AuswertungenZeigen()
{
    // The evaluations are those of the structure as it is stored; a template structure is
    // stored again without them, as they are about to be edited.
    FExportmitAuswertungen = false;
    // The flag is put back on both ways out, because later calls of Save(), AlsVorbild() and
    // InDateiSpeichern() read it to decide whether evaluations are exported too.
    try {
        DoSave();
    } catch (...) {
        FExportmitAuswertungen = true;
        throw;
    }
    FExportmitAuswertungen = true;
    TfmEAGldAuswertungB b(this);
    b.SetFuerGliederung(FEAGliederung->Rec().fID);
    b.setWindowTitle(b.windowTitle() + u' ' + FEAGliederung->BezeichnungEff());
    b.move(nbAuswertungen->mapToGlobal(QPoint(0, nbAuswertungen->height())));
    b.exec();
}

bool TfmEAFormelEditD::IstVorbild() const { return FEAGliederung && EAGldAuswVorbild::IstVorbild(FEAGliederung->MyGUID()); }

void TfmEAFormelEditD::ExportButtonAktualisieren()
{
    // For a structure that already is a template the button only states the fact. Save() renews
    // the template by itself, so there is nothing left to trigger.
    const bool vorbild = IstVorbild();
    nbExport->setText(vorbild ? QStringLiteral("ist Vorbild") : QStringLiteral("als Vorbild"));
    nbExport->setEnabled(!vorbild);
}

void TfmEAFormelEditD::AlsVorbild()
{
    // The edits are stored before the check, so when the check raises, the structure is saved but
    // no template is written.
    DoSave();
    EAGldAuswVorbild::ExportPruefen(*FEAGliederung);
    EAGldAuswVorbild::GliederungAlsVorbild(*FEAGliederung, FExportmitAuswertungen);
    ExportButtonAktualisieren();
}

QString TfmEAFormelEditD::DateiVorschlag() const
{
    // The number is padded to at least three digits: code 7 gives "007.zbw" after the kind's code,
    // and code 1234 stays "1234.zbw". The argument is applied to the literal only, so a percent
    // sign in the kind's code is not touched.
    return EAGliederungArtCode(FArt_NR) + QStringLiteral("%1.zbw").arg(FEAGliederung->Rec().fPosIndex, 3, 10, QChar(u'0'));
}

void TfmEAFormelEditD::InDateiSpeichern()
{
    // Comes before the file dialog, so the edits stay saved even when the user cancels the choice
    // of a file.
    DoSave();
    const QString datei = EAGldAuswVorbild::ZbwDateiWaehlen(true, QStringLiteral("Gliederung"), DateiVorschlag());
    if (datei.isEmpty())
        return;
    EAGldAuswVorbild::GliederungInArchiv(*FEAGliederung, FExportmitAuswertungen, datei);
}

void TfmEAFormelEditD::AusDateiLaden()
{
    // A structure that was never stored is saved before the file is chosen, and remains stored
    // when that choice is cancelled.
    if (FEAGliederung->Zustand() == TEAGliederungEx::zsNeu)
        DoSave();
    const QString datei = EAGldAuswVorbild::ZbwDateiWaehlen(false, QStringLiteral("Gliederung"), DateiVorschlag());
    if (datei.isEmpty())
        return;
    TEAGliederungSyncMgr mgr;
    TEAGldSyncItem info;
    std::unique_ptr<TEAGliederungEx> inhalt = mgr.LoadTreeCreateFromZIP(datei, &info);
    // Only a structure of the edited kind may replace its lines; anything else leaves it as it is.
    if (info.Art != egsGliederung || info.GldArt != FArt_NR)
        throw Exception(QStringLiteral("Die Datei \"%1\" enthält keine Gliederung der Art \"%2\".")
                            .arg(datei, IstFormelsammlung() ? QStringLiteral("Formelsammlung") : QStringLiteral("Formularlayout")));
    // The file has been read and its kind checked by now, so a wrong file raises while the tree is
    // still shown. From here until SaldenNeu() the model must not touch the lines being replaced.
    fBaumLeer = true;
    fModell->Neu();
    // The edited structure keeps its own code; the one that came with the file is overwritten
    // before the two trees are matched.
    inhalt->Rec().fPosIndex = FEAGliederung->Rec().fPosIndex;
    mgr.ArchivModus = true;
    mgr.Sync(*inhalt, *FEAGliederung, true);
    namenVergessen();
    SaldenNeu();
}

bool TfmEAFormelEditD::Geschuetzt() const
{
    // Protection depends on a nonblank E1 code of the root and is lifted by InternerAdmin. While
    // it holds, adding, deleting and renaming are refused, only data lines can be dragged, Save()
    // skips the storing part and closing asks no question.
    return FEAGliederung && !InternerAdmin && !FEAGliederung->Rec().LE1Code().trimmed().isEmpty();
}

// ------------------------------------------------------------------------------ load and save

void TfmEAFormelEditD::Load()
{
    // The flag is set at the end of this method, so a further load in the same window asks before
    // the structure on the screen is replaced. Any answer but yes goes on without saving.
    if (FSaveOnLoad) {
        if (EAGldKatalogMeldung(3315, QStringLiteral("Sollen die Änderungen vorher gespeichert werden?")) == mrYes)
            DoSave();
    }
    // The model has to drop its pointers before laden() or neuAnlegen() replaces the tree and
    // frees the old lines.
    fBaumLeer = true;
    fModell->Neu();
    namenVergessen();
    // dmModel is excluded by name because a copy needs its source: laden() reads the stored
    // structure and derives the copy from it.
    if (InsertModes.Contains(fMode) && fMode != dmModel) {
        // Without a template choice there is nothing to edit: the window does not open.
        if (!neuAnlegen())
            throw EAbort(QString());
        // OrigDetailMode tells Save() where evaluations come from: 0 for a new structure, the
        // source's ID for a copy, and -1 for one that is already stored.
        OrigDetailMode = 0;
    } else {
        laden();
    }
    // The collection is read again with each load. A layout fetches it at once; for a collection
    // formelsammlung() returns the edited tree itself, so no second tree is needed.
    FEAFormelsammlung.reset();
    if (!IstFormelsammlung())
        formelsammlung();
    erlaubnisZeigen();
    ExportButtonAktualisieren();
    // At the first opening the window is not visible yet, and the event posted by FormShow()
    // computes the values. A reload of a visible window has to do it here.
    if (isVisible())
        SaldenNeu();
    FSaveOnLoad = true;
}

void TfmEAFormelEditD::laden()
{
    // Read into a local first, so that a missing structure raises without disturbing the current
    // FEAGliederung.
    auto g = std::make_unique<TEAGliederungEx>();
    if (!g->Laden(FArt_NR, fCode))
        throw Exception(QStringLiteral("Die Gliederung %1 Nummer %2 ist nicht vorhanden.").arg(EAGliederungArtName(FArt_NR)).arg(fCode));
    FEAGliederung = std::move(g);
    OrigDetailMode = -1;
    if (fMode == dmModel) {
        // The copy is a structure of its own: new lines with new GUIDs, saved beside the source.
        OrigDetailMode = FEAGliederung->Rec().fID;
        // The source's deleted lines stay with the source.
        QSet<QString> geloescht;
        // Collects the GUIDs of the deleted group and of everything below it, so that the text
        // export can be filtered line by line.
        std::function<void(TEAGliederungEx*)> sammeln = [&](TEAGliederungEx* n) {
            geloescht.insert(n->MyGUID());
            for (TEAGliederungEx* k : n->Lebende())
                sammeln(k);
        };
        if (TEAGliederungEx* g = FEAGliederung->GeloeschteGruppe())
            sammeln(g);
        QStringList text;
        // The text has one tab-separated line per record, with the GUID compared in the second
        // field: section(tab, 1, 1) of "a, b, c" gives "b".
        for (const QString& z : FEAGliederung->SaveToStrings())
            if (!geloescht.contains(z.section(u'\t', 1, 1)))
                text << z;
        auto kopie = std::make_unique<TEAGliederungEx>();
        kopie->LoadFromStrings(text, true);
        // The copy's formulas name the copy's lines, not those of the source.
        QHash<QString, QString> neu;
        // Walks source and copy side by side and pairs the children by position. This works
        // because the copy was built from the source's own lines in the same order with the
        // deleted ones left out. Lines without a GUID add no pair, but their children are still
        // visited.
        std::function<void(TEAGliederungEx*, TEAGliederungEx*)> paare = [&](TEAGliederungEx* a, TEAGliederungEx* b) {
            const std::vector<TEAGliederungEx*> x = a->Lebende(), y = b->Lebende();
            for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
                if (!x[i]->MyGUID().isEmpty() && !y[i]->MyGUID().isEmpty())
                    neu.insert(EAGldGUIDIdentifier(x[i]->MyGUID()), EAGldGUIDIdentifier(y[i]->MyGUID()));
                paare(x[i], y[i]);
            }
        };
        paare(FEAGliederung.get(), kopie.get());
        std::function<void(TEAGliederungEx*)> umschreiben = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* k : n->Lebende()) {
                // Three texts of a line can name other lines. Each identifier of the source is
                // replaced by that of its counterpart, so the copy does not read values through
                // the source's GUIDs.
                for (QString* f : {&k->Formel, &k->Formel2, &k->Bezeichnung_Formel})
                    for (auto it = neu.constBegin(); it != neu.constEnd(); ++it)
                        f->replace(it.key(), it.value());
                umschreiben(k);
            }
        };
        umschreiben(kopie.get());
        // With these values kept, the copy would claim the code of its source and go on following
        // the source's template.
        kopie->Rec().fPosIndex = 0;
        kopie->Rec().SRoot_Base_GUID(QString());
        kopie->Rec().fHatVorbild = false;
        FEAGliederung = std::move(kopie);
    }
}

bool TfmEAFormelEditD::neuAnlegen()
{
    // The choice has three outcomes: "-" means no structure is created, an empty text means a
    // blank structure, and anything else is the GUID of a template.
    QString guid;
    VorbildAuswaehlen(egsGliederung, FArt_NR, QString(), guid, false, QString());
    if (guid == QLatin1String("-"))
        return false;
    std::unique_ptr<TEAGliederungEx> root;
    if (!guid.isEmpty()) {
        TEAGliederungSyncMgr mgr;
        const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
        if (item)
            root = mgr.LoadTree(*item);
        if (root) {
            // The structure follows its template: the lines keep its GUIDs, the root names it.
            root->SetMyGUID(NeueEAGldGUID());
            TEAGldZeile& r = root->Rec();
            r.SArt_Nr(FArt_NR);
            r.SRoot_Base_GUID(guid);
            r.fBase_Version = item->Version;
            r.SBase_Info(item->Info);
            r.fHatVorbild = true;
        }
    }
    // Reached without a template, and also when the chosen GUID is not found or its tree cannot be
    // read. The user then gets a blank structure instead of an error.
    if (!root) {
        root = std::make_unique<TEAGliederungEx>();
        root->InitAsNewSumme(FArt_NR);
        root->Rec().SBezeichnung(IstFormelsammlung() ? QStringLiteral("Formelsammlung") : QStringLiteral("Kennzahl"));
    }
    root->Rec().fIstRoot = true;
    // Start value for the loop below, which ends one above the highest code of the kind, in
    // whatever order the roots come. With roots 1, 2 and 5 the result is 6; the gap at 3 is not
    // used.
    root->Rec().fPosIndex = 1;
    // A code another structure of the kind holds goes to the next free one.
    for (const TEAGliederungEx::TRootInfo& i : TEAGliederungEx::AlleRoots())
        if (i.art == FArt_NR && i.nummer >= root->Rec().fPosIndex)
            root->Rec().fPosIndex = i.nummer + 1;
    FEAGliederung = std::move(root);
    return true;
}

// Gives the tree whose lines formulas can name. For a formula collection this is the edited tree
// itself, still owned by FEAGliederung. For a layout it is a separate tree, read at the first
// request and kept until the next Load().
TEAGliederungEx* TfmEAFormelEditD::formelsammlung()
{
    if (IstFormelsammlung())
        return FEAGliederung.get();
    if (!FEAFormelsammlung) {
        FEAFormelsammlung = std::make_unique<TEAGliederungEx>();
        if (!FEAFormelsammlung->Laden(gtFormeln, 1)) {
            // A new object replaces the one whose read failed, so nothing half-read remains.
            // Callers dereference the result without a check, and with the empty collection they
            // can.
            FEAFormelsammlung = std::make_unique<TEAGliederungEx>();
            FEAFormelsammlung->InitAsNewSumme(gtFormeln);
        }
    }
    return FEAFormelsammlung.get();
}

void TfmEAFormelEditD::Save()
{
    if (!FEAGliederung)
        return;
    if (InternerAdmin || FEAGliederung->Rec().LE1Code().trimmed().isEmpty()) {
        // A P&L or balance sheet a line took beside the structure is checked before anything is
        // stored; the user's No stores nothing.
        if (!EAGldVorSpeichernPruefen(*FEAGliederung, false, false))
            AbortWithTransaction(QStringLiteral("TfmEAFormelEditD.Save"));
        FEAGliederung->Speichern();
        // A new structure takes the evaluations its template brings; a model copy first takes
        // those of its source.
        if (OrigDetailMode > 0)
            EAGldAuswVorbild::CopyAuswertungenFrom(*FEAGliederung, OrigDetailMode);
        // A copy with source ID 42 passes both conditions: it takes the evaluations of 42 first
        // and is then matched with its template. A new structure, marked 0, passes only this one,
        // and a stored one, marked -1, neither.
        if (OrigDetailMode >= 0)
            EAGldAuswVorbild::SyncItAuswertungen(*FEAGliederung);
        OrigDetailMode = -1;
        // A structure that is a template keeps its template current.
        if (IstVorbild())
            EAGldAuswVorbild::GliederungAlsVorbild(*FEAGliederung, FExportmitAuswertungen);
    }
    if (InsertModes.Contains(fMode) || fMode == dmModel) {
        // Saved once, the structure is edited as the stored one.
        fCode = FEAGliederung->Rec().fPosIndex;
        fMode = dmChange;
    }
    // Called also when the E1 code kept the structure from being stored. The list that opened the
    // editor uses it to read its rows again.
    if (NachSpeichern)
        NachSpeichern();
}

void TfmEAFormelEditD::DoOk()
{
    // Moving the focus makes the field being edited emit editingFinished, so a value typed last
    // reaches its record before the save. Pressing F12 would otherwise leave the focus in that
    // field.
    nbOk->setFocus();
    // Raised while the base class saves and closes, so that FormCloseQuery() does not ask about
    // changes just saved. After success it stays raised because the window is closing. After a
    // failure it is taken back, since the window remains open and must ask again.
    CloseQuerryOverride++;
    try {
        TFormBaseDetail::DoOk();
    } catch (...) {
        CloseQuerryOverride--;
        throw;
    }
}

void TfmEAFormelEditD::DoCancel()
{
    TFormBaseDetail::DoCancel();
}

void TfmEAFormelEditD::FormCloseQuery(bool& canClose)
{
    // The base class decides first, and its refusal stands. The question is also skipped when
    // DoOk() is closing the window, without a structure, and for a protected one.
    TFormBaseDetail::FormCloseQuery(canClose);
    if (!canClose || CloseQuerryOverride || !FEAGliederung || Geschuetzt())
        return;
    const int r = EAGldKatalogMeldung(3321, QStringLiteral("Sollen die Änderungen an \"%1\" gespeichert werden?"),
                                      {FEAGliederung->BezeichnungEff()});
    if (r == mrYes) {
        // When the save raises, the counter is not raised, so the next attempt to close asks
        // again.
        DoSave();
        CloseQuerryOverride++;
    } else if (r == mrNo) {
        CloseQuerryOverride++;
    } else {
        canClose = false;
    }
}

void TfmEAFormelEditD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(IstFormelsammlung() ? QStringLiteral("Formelsammlung") : QStringLiteral("Formularlayout"));
    // Row formats, data kinds and the second formula exist for the lines of a layout only; for a
    // collection their controls are hidden.
    const bool layout = !IstFormelsammlung();
    for (QWidget* w : std::initializer_list<QWidget*> {lbFormatierung, edFormatierung, nbFormatierung, lbFormatierungText, gbDatenart, nbFormel2})
        w->setVisible(layout);
    // A posted event is handled after control is back in the event loop, so the window appears
    // before the slow computation starts. Qt takes ownership of the event and deletes it, hence
    // the plain new.
    QCoreApplication::postEvent(this, new TNachAnzeigeEvent);
}

void TfmEAFormelEditD::customEvent(QEvent* e)
{
    // The main window tells its windows when the fiscal year changed: the values come from the
    // new year's balances.
    if (e->type() == TNachAnzeigeEvent::typ() || e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        Application().Guard(this, [this] { SaldenNeu(); });
        return;
    }
    TFormBaseDetail::customEvent(e);
}

// ------------------------------------------------------------------------------ values

void TfmEAFormelEditD::SaldenNeu()
{
    if (!FEAGliederung)
        return;
    WaitStart();
    WaitSetStaticText(QStringLiteral("..."));
    // The destructor ends the wait display on every way out, also when a computation raises.
    struct Ende {
        ~Ende() { WaitStop(); }
    } ende;
    // The value cache refers to the query object, so it must go before fAbfrage is replaced.
    FEAGldSaldoCache.reset();
    // The cost values count over every cost centre and cost object; the amounts are in the
    // client's home currency.
    fAbfrage = std::make_unique<TEAGldSaldoAbfrage>(SaldoCacheQuelle(rbKoresalden->isChecked() ? scksKore : scksSachkonto));
    // Without a fiscal year no period is set and nothing is preloaded; the tree is still computed
    // and drawn.
    if (AktBuchungsJahr) {
        fAbfrage->SetPeriode(AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate());
        // The currency is chosen before Vorladen(), so that the balances are preloaded with it.
        // The primary currency is used unless the client's settings swap primary and secondary.
        if (TSaldoCacheCfg* q = fAbfrage->Quelle().Abfrage(fAbfrage->Von(), fAbfrage->Bis()))
            q->Datenauswahl_Waehrung_Primaer = !(mandantInland && mandantInland->Prim_Sek_tauschen());
        fAbfrage->Quelle().Vorladen(fAbfrage->Von(), fAbfrage->Bis());
    }
    werteBerechnen();
    baumNeu();
}

// Fills fWerte with the finished text of each line. The lines of the formula collection are made
// known to the layout's formula engine first, and then each formula of the edited tree is
// evaluated. It reads no new balances, so it suits changes of lines and formulas, while a new
// period or source needs SaldenNeu().
void TfmEAFormelEditD::werteBerechnen()
{
    // The keys are pointers to lines. Clearing first keeps entries of removed lines from
    // surviving.
    fWerte.clear();
    if (!fAbfrage)
        return;
    // A form layout reads the lines of the formula collection, whose values come first.
    FEAGldSaldoCache = std::make_unique<TSaldoCacheCfgWithEAGld>(*FEAGliederung, *fAbfrage);
    std::unique_ptr<TSaldoCacheCfgWithEAGld> sammlung;
    if (!IstFormelsammlung()) {
        sammlung = std::make_unique<TSaldoCacheCfgWithEAGld>(*formelsammlung(), *fAbfrage);
        sammlung->Berechne();
    }
    FEAGldSaldoCache->Berechne();
    TFormula& f = FEAGldSaldoCache->Formula();
    if (sammlung) {
        // Registers each line of the collection as a variable under the identifier made from its
        // GUID, the form in which stored formulas name it. This has to be finished before the walk
        // below evaluates the layout's formulas.
        std::function<void(TEAGliederungEx*)> reg = [&](TEAGliederungEx* n) {
            for (TEAGliederungEx* k : n->Lebende()) {
                if (!k->MyGUID().isEmpty())
                    f.AddSimpleVariable(EAGldGUIDIdentifier(k->MyGUID()), TValueExtended::CreateAsCopy(Extended(sammlung->Wert(*k).wert)));
                reg(k);
            }
        };
        reg(formelsammlung());
    }
    std::function<void(TEAGliederungEx*)> zeile = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            zeile(k);
            QString text;
            if (k->Formel.trimmed().isEmpty()) {
                text = FormatFloat(kBetrag, Extended(0));
            } else {
                try {
                    // A leading equals sign is notation only: "=A+B" is evaluated as "A+B".
                    f.SetFormula(k->Formel.startsWith(u'=') ? k->Formel.mid(1) : k->Formel);
                    f.Eval();
                    TValue* v = f.Result();
                    if (auto* t = dynamic_cast<TValueText*>(v))
                        text = t->GetAsString();
                    else if (auto* x = dynamic_cast<TValueFloat*>(v))
                        text = FormatFloat(kBetrag, x->GetValue());
                    else if (auto* o = dynamic_cast<TValueOrd*>(v))
                        text = FormatFloat(kBetrag, Extended(o->GetValue()));
                    else
                        text = QStringLiteral("-");
                } catch (const std::exception&) {
                    // A formula that cannot be evaluated shows a dash and does not stop the walk,
                    // so one bad line leaves the other amounts intact.
                    text = QStringLiteral("-");
                }
            }
            fWerte.insert(k, text);
        }
    };
    zeile(FEAGliederung.get());
}

QString TfmEAFormelEditD::BetragText(TEAGliederungEx* z) const
{
    // The root carries no amount. A line without an entry in fWerte, for instance before the first
    // computation, shows zero.
    if (!z || z->IstRoot())
        return QString();
    return fWerte.value(z, FormatFloat(kBetrag, Extended(0)));
}

// ------------------------------------------------------------------------------ the tree

std::vector<TEAGliederungEx*> TfmEAFormelEditD::kinder(TEAGliederungEx* z) const
{
    std::vector<TEAGliederungEx*> r;
    // Data lines are leaves. Of the others, only living children that are marked visible appear,
    // and the group with the reserved code for deleted lines stays hidden. The pickers change
    // SelVisible as well, so they have to reset it on trees shown here.
    if (!z || z->Rec().fIstDaten)
        return r;
    for (TEAGliederungEx* k : z->Lebende())
        if (k->SelVisible && k->Rec().fPosIndex != kGeloeschtePosIndex)
            r.push_back(k);
    return r;
}

QVariant TfmEAFormelEditD::daten(TEAGliederungEx* z, int spalte, int rolle) const
{
    if (!z)
        return {};
    switch (rolle) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (spalte == 0) {
            QString t = z->BezeichnungEff();
            // The code is appended for display only. Were it part of the edit text too, renaming
            // "Umsatz (123)" would write the code into the name.
            if (rolle == Qt::DisplayRole && !z->Rec().LE1Code().trimmed().isEmpty())
                t += QStringLiteral(" (") + z->Rec().LE1Code().trimmed() + u')';
            return t;
        }
        if (spalte == 1)
            return z->Rec().LMatchcode();
        return BetragText(z);
    case Qt::TextAlignmentRole: return spalte == 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    case Qt::FontRole:
        // Amounts of sums are bold; those of data lines keep the normal font.
        if (spalte == 2 && !z->Rec().fIstDaten) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::ForegroundRole:
        // Colours mark the data kind of layout lines that have no formula of their own. The root,
        // any line with a formula and the whole formula collection keep the default colour.
        if (IstFormelsammlung() || z->IstRoot() || !z->Formel.trimmed().isEmpty())
            return {};
        switch (z->Rec().LExtDatenArt_Nr()) {
        case eaaFormel: return QColor(Qt::blue);
        case eaaGuV:
        case eaaBilanz:
        case eaaSaGuV:
        case eaaSaBilanz: return QColor(0x80, 0x80, 0x00);
        case eaaKonto:
        case eaaKoart: return QColor(0x00, 0x00, 0x80);
        case eaaText: return QColor(Qt::darkGreen);
        default: return {};
        }
    default: return {};
    }
}

bool TfmEAFormelEditD::ziehbar(const TEAGliederungEx* z) const
{
    if (!z || z->IstRoot())
        return false;
    const TEAGliederungArt art = z->Rec().LArt_Nr();
    // The copies of the basis and its companions are never saved: nothing moves out of them.
    if (art == gtBasis || art == gtKoartBasis || z->NurImSpeicher())
        return false;
    // The limit fits the one in NeuerEintrag(): a collection accepts new entries below level 2 and
    // a layout below level 1, so lines can be moved from level 3 and level 2 on.
    return z->Level() >= (IstFormelsammlung() ? 3 : 2);
}

void TfmEAFormelEditD::baumNeu()
{
    fBaumLeer = false;
    // Read before the rebuild, which drops the selection. Markieren() passes over a line the new
    // tree does not contain, and the root is selected when nothing was marked.
    const std::vector<TEAGliederungEx*> markiert = Markierte();
    // The reset of the model and the expanding can change the selection. With the lock set,
    // PanelAktualisieren() ignores that; it is called once at the end.
    ++lockInitState;
    fModell->Neu();
    // The first two levels open.
    const QModelIndex root = fModell->index(0, 0);
    vtvGliederung->expand(root);
    for (int r = 0; r < fModell->rowCount(root); ++r)
        vtvGliederung->expand(fModell->index(r, 0, root));
    --lockInitState;
    for (TEAGliederungEx* z : markiert)
        Markieren(z);
    if (markiert.empty())
        Markieren(FEAGliederung.get());
    PanelAktualisieren();
}

// Returns the selected lines from top to bottom, whatever order the user clicked them in.
// Deleting, moving and copying rely on that order.
std::vector<TEAGliederungEx*> TfmEAFormelEditD::Markierte() const
{
    std::vector<std::pair<QString, TEAGliederungEx*>> r;
    if (!vtvGliederung->selectionModel())
        return {};
    for (const QModelIndex& i : vtvGliederung->selectionModel()->selectedRows()) {
        TEAGliederungEx* z = fModell->Zeile(i);
        if (!z)
            continue;
        // Tree order: by the positions from the root down.
        QString pfad;
        // Builds a sort key from the positions below the root: position 3 under position 12 gives
        // "00012.00003.". The padding makes text order equal to number order, since "2." would
        // sort after "12.", and a parent comes before its children because its key is their
        // prefix.
        for (const TEAGliederungEx* n = z; n && n->Vorgaenger(); n = n->Vorgaenger())
            pfad.prepend(QStringLiteral("%1.").arg(n->Position(), 5, 10, QChar(u'0')));
        r.emplace_back(pfad, z);
    }
    std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<TEAGliederungEx*> z;
    for (auto& [p, l] : r)
        z.push_back(l);
    return z;
}

TEAGliederungEx* TfmEAFormelEditD::Markierte1() const
{
    // Null stands for no selection as well as for several lines, so callers need a single check.
    const std::vector<TEAGliederungEx*> m = Markierte();
    return m.size() == 1 ? m.front() : nullptr;
}

// Makes this line the only selected one, because ClearAndSelect drops the rest. Callers that want
// several lines selected add them afterwards through the selection model, as Drop() does.
void TfmEAFormelEditD::Markieren(TEAGliederungEx* zeile)
{
    const QModelIndex i = fModell->IndexVon(zeile);
    if (!i.isValid())
        return;
    // The parents are opened first, as the view cannot scroll to a line inside a closed branch.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        vtvGliederung->expand(p);
    vtvGliederung->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vtvGliederung->scrollTo(i);
}

void TfmEAFormelEditD::NeuerEintrag()
{
    if (Geschuetzt()) {
        EAGldKatalogMeldung(3314, QStringLiteral("Die Gliederung ist durch den E1a Code %1 geschützt!"), {FEAGliederung->Rec().LE1Code().trimmed()});
        AbortWithTransaction(QStringLiteral("miNeueSummeClick"));
    }
    TEAGliederungEx* p = Markierte1();
    if (!p) {
        EAGldKatalogMeldung(3304, QStringLiteral("Es muss genau EIN Datensatz markiert sein!"));
        AbortWithTransaction(QStringLiteral("miNeueSummeClick"));
    }
    // On a data line the new entry becomes its neighbour, because data lines have no children.
    if (p->Rec().fIstDaten)
        p = p->Vorgaenger();
    if (!p || p->Level() < (IstFormelsammlung() ? 2 : 1) || p->NurImSpeicher()) {
        EAGldKatalogMeldung(3316, QStringLiteral("Auf dieser Ebene kann kein neuer Eintrag angelegt werden."));
        return;
    }
    // The constructor receives the parent line, and nothing here keeps the object otherwise. It
    // must be in the tree before the values are computed and the model is rebuilt, or Markieren()
    // would not find it.
    auto* neu = new TEAGliederungEx(p);
    neu->InitAsNewSumme(FArt_NR);
    neu->Rec().SBezeichnung(QStringLiteral("Neu"));
    namenVergessen();
    werteBerechnen();
    baumNeu();
    Markieren(neu);
    vtvGliederung->setFocus();
    // Must happen before edit(), or Delete and Insert would act on the tree instead of the text.
    // The closeEditor connection in the constructor enables the actions again.
    for (QAction* a : vtvGliederung->actions())
        a->setEnabled(false);
    vtvGliederung->edit(fModell->IndexVon(neu));
}

QString TfmEAFormelEditD::LoeschenText() const
{
    bool extern_ = false, daten = false, summen = false;
    for (TEAGliederungEx* z : Markierte()) {
        // The link to another structure is tested first, so a line with such a link counts as
        // external whatever else it is. A sum and an account line selected together give
        // "Kontozuordnung(en), Summe(n) löschen".
        if (z->ExterneGliederung() || z->Rec().fExtEAGliederung_ID)
            extern_ = true;
        else if (z->Rec().fIstDaten)
            daten = true;
        else
            summen = true;
    }
    QStringList teile;
    if (extern_)
        teile << QStringLiteral("Externe Gliederung(en)");
    if (daten)
        teile << QStringLiteral("Kontozuordnung(en)");
    if (summen)
        teile << QStringLiteral("Summe(n)");
    return teile.join(QStringLiteral(", ")) + QStringLiteral(" löschen");
}

void TfmEAFormelEditD::EintragLoeschen()
{
    if (Geschuetzt()) {
        EAGldKatalogMeldung(3314, QStringLiteral("Die Gliederung ist durch den E1a Code %1 geschützt!"), {FEAGliederung->Rec().LE1Code().trimmed()});
        AbortWithTransaction(QStringLiteral("miSummelschenClick"));
    }
    TEAGliederungEx* letzterParent = nullptr;
    for (TEAGliederungEx* z : Markierte()) {
        if (!z->Lebt())
            continue;
        // A line that may not go is reported and passed over; the rest of the selection is still
        // deleted.
        if (z->Rec().fIstDaten || z->Level() <= (IstFormelsammlung() ? 2 : 1) || z->NurImSpeicher()) {
            EAGldKatalogMeldung(3317, QStringLiteral("Eine Summe dieser Ebene kann nicht Gelöscht werden."));
            continue;
        }
        // The children stay, one level higher, where the line was.
        TEAGliederungEx* p = z->Vorgaenger();
        // Each child goes behind the one moved before it, which keeps their order: a line Z with
        // children A and B becomes Z, A, B, and then Z is removed. Placing each directly behind Z
        // would give B, A.
        TEAGliederungEx* nach = z;
        for (TEAGliederungEx* k : z->Lebende()) {
            k->TransferTo(p, nach, false);
            nach = k;
        }
        z->SetExterneGliederung(nullptr);
        z->Delete();
        letzterParent = p;
    }
    namenVergessen();
    werteBerechnen();
    baumNeu();
    // The selected lines are gone, so the parent of the last one deleted is selected. When nothing
    // could be deleted, the selection is left to baumNeu().
    if (letzterParent) {
        Markieren(letzterParent);
        PanelAktualisieren();
    }
}

void TfmEAFormelEditD::EintragUmbenennen()
{
    if (Geschuetzt()) {
        EAGldKatalogMeldung(3314, QStringLiteral("Die Gliederung ist durch den E1a Code %1 geschützt!"), {FEAGliederung->Rec().LE1Code().trimmed()});
        AbortWithTransaction(QStringLiteral("miSummeumbenennenClick"));
    }
    const std::vector<TEAGliederungEx*> m = Markierte();
    // With several lines selected the topmost is renamed. Editierbar also refuses lines the model
    // does not let the user edit, such as members of the basis.
    if (m.empty() || !fModell->Editierbar(m.front()))
        return;
    for (QAction* a : vtvGliederung->actions())
        a->setEnabled(false);
    vtvGliederung->edit(fModell->IndexVon(m.front()));
}

void TfmEAFormelEditD::InDieZwischenablage()
{
    const std::vector<TEAGliederungEx*> m = Markierte();
    if (m.empty())
        return;
    QStringList text, csv, html;
    // Collects what the user sees: a line's children follow only when it is expanded. The same
    // walk feeds three forms, text, CSV and HTML, so their rows always correspond.
    std::function<void(TEAGliederungEx*, int)> zeile = [&](TEAGliederungEx* z, int tiefe) {
        const QString b = z->BezeichnungEff(), mc = z->Rec().LMatchcode(), w = BetragText(z);
        // The plain text has no table structure, so depth is shown by two leading spaces per
        // level: a grandchild starts after four.
        text << QString(tiefe * 2, u' ') + b + u'\t' + mc + u'\t' + w;
        // A spreadsheet takes the cells: a text like "=Summe" or "- davon" stays a text there.
        const auto zelle = [](const QString& t) { return TabellenZelle(t).replace(u'"', QStringLiteral("\"\"")); };
        // All three texts go in through a single arg() call. Chained calls would treat a "%2"
        // inside a description as the next placeholder.
        csv << QStringLiteral("\"%1\";\"%2\";\"%3\"").arg(zelle(b), zelle(mc), zelle(w));
        html << QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>").arg(b.toHtmlEscaped(), mc.toHtmlEscaped(), w.toHtmlEscaped());
        const QModelIndex i = fModell->IndexVon(z);
        if (i.isValid() && vtvGliederung->isExpanded(i))
            for (TEAGliederungEx* k : kinder(z))
                zeile(k, tiefe + 1);
    };
    for (TEAGliederungEx* z : m)
        zeile(z, 0);
    auto* mime = new QMimeData;
    mime->setText(text.join(u'\n'));
    const QString tabelle = QStringLiteral("<table>") + html.join(QString()) + QStringLiteral("</table>");
    mime->setHtml(tabelle);
    // Word processors take the same table as rich text.
    QTextDocument rtf;
    rtf.setHtml(tabelle);
    mime->setData(RtfMimeType, WriteRtf(rtf));
    mime->setData(QStringLiteral("text/csv"), csv.join(u'\n').toUtf8());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
    // The expanded lines below the copied ones were copied too, and are selected with them.
    std::function<void(TEAGliederungEx*)> markieren = [&](TEAGliederungEx* z) {
        const QModelIndex i = fModell->IndexVon(z);
        if (!i.isValid() || !vtvGliederung->isExpanded(i))
            return;
        for (TEAGliederungEx* k : kinder(z)) {
            vtvGliederung->selectionModel()->select(fModell->IndexVon(k), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            markieren(k);
        }
    };
    for (TEAGliederungEx* z : m)
        markieren(z);
}

// Checks the whole drop; a single unsuitable line refuses all of it. The model asks this while
// dragging, and Drop() asks again before it moves anything.
bool TfmEAFormelEditD::DropErlaubt(const TEAGldDrop& d) const
{
    if (d.quelle != fModell || !d.ziel || d.zeilen.empty())
        return false;
    // The line that will become the parent: the target itself when dropping onto it, its parent
    // when dropping before or behind it. Nothing may go below a linked structure or into a tree
    // held only in memory, and in a collection nothing goes directly below the root.
    TEAGliederungEx* ziel = d.modus == eaLetztesKind ? d.ziel : d.ziel->Vorgaenger();
    if (!ziel || (IstFormelsammlung() && ziel->IstRoot()) || ziel->ExterneGliederung() || ziel->NurImSpeicher())
        return false;
    for (TEAGliederungEx* z : d.zeilen) {
        if (!ziehbar(z))
            return false;
        if (Geschuetzt() && !z->Rec().fIstDaten)
            return false;
        // Climbs from the target to the root. Meeting a dragged line on the way means it would be
        // moved into itself or below its own descendant, which would cut the branch off the tree.
        for (const TEAGliederungEx* n = d.ziel; n; n = n->Vorgaenger())
            if (n == z)
                return false;
    }
    return true;
}

void TfmEAFormelEditD::Drop(const TEAGldDrop& d)
{
    if (!DropErlaubt(d))
        return;
    TEAGliederungEx* ziel = d.ziel;
    TEAGliederungEx* nach = nullptr;
    // Keeps the dragged order in each case. Before X, inserting A and then B directly in front
    // gives A, B, X. Behind X, each line follows the one moved before it and gives X, A, B. A drop
    // onto a data line counts as a drop behind it, because data lines take no children.
    for (TEAGliederungEx* z : d.zeilen) {
        if (d.modus == eaVor)
            z->TransferTo(ziel->Vorgaenger(), ziel, true);
        else if (d.modus == eaNach || ziel->Rec().fIstDaten)
            z->TransferTo(ziel->Vorgaenger(), nach ? nach : ziel, false);
        else
            z->TransferTo(ziel);
        nach = z;
    }
    // The formula library follows the new order.
    namenVergessen();
    werteBerechnen();
    baumNeu();
    const QModelIndex i = fModell->IndexVon(d.modus == eaLetztesKind ? ziel : ziel->Vorgaenger());
    if (i.isValid())
        vtvGliederung->expand(i);
    // Added to the selection that baumNeu() left, so the moved lines stay selected at their new
    // place.
    for (TEAGliederungEx* z : d.zeilen)
        vtvGliederung->selectionModel()->select(fModell->IndexVon(z), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// ------------------------------------------------------------------------------ the line panel

const TEAGldNamensliste& TfmEAFormelEditD::namen()
{
    // Built at the first request and kept until namenVergessen(). In a layout its own lines are
    // entered after those of the collection, so for a name present in both the layout's line is
    // the one found.
    if (!fNamen) {
        TEAGldNamensliste l = EAGldNamensliste(*formelsammlung());
        if (!IstFormelsammlung()) {
            const TEAGldNamensliste eigene = EAGldNamensliste(*FEAGliederung);
            for (auto it = eigene.constBegin(); it != eigene.constEnd(); ++it)
                l.insert(it.key(), it.value());
        }
        fNamen = std::move(l);
    }
    return *fNamen;
}

// Makes the next namen() build the list again. References returned by an earlier namen() are
// invalid afterwards.
void TfmEAFormelEditD::namenVergessen() { fNamen.reset(); }

TEAGliederungArt TfmEAFormelEditD::referenzArt() const
{
    if (rbGuv->isChecked())
        return gtGuV;
    if (rbKoartGld->isChecked())
        return gtKoart;
    if (rbSaGuVGld->isChecked())
        return gtSaGuV;
    if (rbSaBilanzGld->isChecked())
        return gtSaBilanz;
    if (rbKennzahlen->isChecked())
        return gtKennzahlen;
    // Also the result when none of the buttons above is checked, as for text or account lines. The
    // callers therefore make sure first that the reference page is showing.
    return gtBilanz;
}

// Fills the panel from the single selected line and chooses the upper page by its data kind and
// the lower one by whether it refers to another structure. It only reads the line. The handlers
// that change a line call it afterwards, which also replaces rejected input by the stored state.
void TfmEAFormelEditD::PanelAktualisieren()
{
    if (AntirekursRefresh || lockInitState)
        return;
    // Counted up for the whole method and taken back by the destructor below, also on the early
    // return without a line. While it is set the field handlers ignore the signals that filling
    // the fields causes.
    ++AntirekursRefresh;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {AntirekursRefresh};
    TEAGliederungEx* z = Markierte1();
    QWidget* panel = gbDatenart->parentWidget();
    // The two stacks and their pages are left out, so only the fields themselves are switched on
    // or off.
    for (QWidget* w : panel->findChildren<QWidget*>())
        if (w != pcOben && w != pcUnten && !qobject_cast<QStackedWidget*>(w->parentWidget()))
            w->setEnabled(z != nullptr);
    if (!z) {
        for (QLineEdit* e : {edBezeichnungText, edCode, edGuV, edSubGuV, edVon, edBis, edBasis, edExtFormel, edFormatierung})
            e->clear();
        meFormel->clear();
        meUntenFormel->clear();
        pcOben->setCurrentWidget(tsFormel);
        pcUnten->setCurrentWidget(tsUntenFormel);
        return;
    }
    TEAGldZeile& r = z->Rec();
    // The description is rich text. It is reduced to plain text, and simplified() joins its lines,
    // because the field has one line only.
    edBezeichnungText->setText(RTFToPlain(StrToAnsi(z->Beschreibung)).simplified());
    QString anzeige;
    // When the names cannot be determined, the stored formula with its identifiers is shown
    // instead, so the panel stays usable.
    try {
        anzeige = EAGldIdentifierZuNamen(z->Formel, namen());
    } catch (const std::exception&) {
        anzeige = z->Formel;
    }
    meFormel->setPlainText(anzeige);
    meUntenFormel->setPlainText(anzeige);
    // The asterisk tells that the formula behind the button is filled.
    nbFormel->setText(z->Formel.trimmed().isEmpty() ? QStringLiteral("Formel") : QStringLiteral("Formel*"));
    nbFormel2->setText(z->Formel2.trimmed().isEmpty() ? QStringLiteral("F2") : QStringLiteral("F2*"));
    cbZwischensumme->setChecked(r.fZwischensumme);
    // The row format of a form layout's line.
    edFormatierung->clear();
    lbFormatierungText->clear();
    if (r.fEAFormatierung_ID) {
        TEAFormatierung fmt;
        fmt.GetPB()->SetStatusFilter({4, 9});
        fmt.SetKeyID(r.fEAFormatierung_ID);
        fmt.GetPB()->Curr();
        if (fmt.GetPB()->status() == 0) {
            edFormatierung->setText(QString::number(fmt.fCode));
            lbFormatierungText->setText(fmt.LBezeichnung().trimmed());
        }
    }
    // The formulas of the reserved groups of a formula collection stay as delivered.
    bool formelnFrei = true;
    if (IstFormelsammlung()) {
        const TEAGliederungEx* gruppe = z;
        // Climbs to the ancestor directly below the root, whose code decides: formulas in a group
        // with code 3 are locked, those in a group with code 5 are open. For the root itself no
        // group is found and the buttons stay off.
        while (gruppe && gruppe->Vorgaenger() && !gruppe->Vorgaenger()->IstRoot())
            gruppe = gruppe->Vorgaenger();
        formelnFrei = gruppe && !gruppe->IstRoot() && gruppe->Rec().fPosIndex > 4 && !gruppe->NurImSpeicher();
    }
    for (QPushButton* b : {nbFormel, nbFormel2, nbBezFormel})
        b->setEnabled(formelnFrei && !z->IstRoot());
    const TEAGliederungExtArt art = r.LExtDatenArt_Nr();
    if (z->IstRoot()) {
        pcOben->setCurrentWidget(tsCode);
        edCode->setText(QString::number(r.fPosIndex));
        rbFormel->setChecked(true);
        gbDatenart->setEnabled(false);
    } else {
        gbDatenart->setEnabled(!IstFormelsammlung());
        QRadioButton* rb = nullptr;
        switch (art) {
        case eaaFormel:
            pcOben->setCurrentWidget(tsFormel);
            rb = rbFormel;
            break;
        case eaaKennzahlen:
        case eaaGuV:
        case eaaBilanz:
        case eaaKoartGld:
        case eaaKoartBasis:
        case eaaSaGuV:
        case eaaSaBilanz: {
            // One page serves all references to whole structures. eaaKoartBasis has no button of
            // its own, so rb stays null and no data kind is shown as checked.
            pcOben->setCurrentWidget(tsGuV);
            rb = art == eaaKennzahlen ? rbKennzahlen
                : art == eaaGuV       ? rbGuv
                : art == eaaBilanz    ? rbBilanz
                : art == eaaKoartGld  ? rbKoartGld
                : art == eaaSaGuV     ? rbSaGuVGld
                : art == eaaSaBilanz  ? rbSaBilanzGld
                                      : nullptr;
            edGuV->clear();
            lbGuV->clear();
            edSubGuV->clear();
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            if (r.fExtEAGliederung_ID) {
                g.SetKeyID(r.fExtEAGliederung_ID);
                g.GetPB()->Curr();
                if (g.GetPB()->status() == 0) {
                    edGuV->setText(QString::number(g.fPosIndex));
                    lbGuV->setText(g.LBezeichnung().trimmed());
                }
            }
            // The sum line inside the linked structure is looked up by its own ID. When its
            // description is blank, the negative description is shown.
            if (r.fExtSubEAGld_ID) {
                g.SetKeyID(r.fExtSubEAGld_ID);
                g.GetPB()->Curr();
                if (g.GetPB()->status() == 0)
                    edSubGuV->setText(g.LBezeichnung().trimmed().isEmpty() ? g.LNegativBezeichnung().trimmed() : g.LBezeichnung().trimmed());
            }
            break;
        }
        case eaaKonto:
        case eaaKoart:
            pcOben->setCurrentWidget(tsKonten);
            edVon->setText(r.LKtonr_Von());
            edBis->setText(r.LKtonr_Bis());
            rb = art == eaaKonto ? rbKonten : rbKoart;
            break;
        case eaaText:
            pcOben->setCurrentWidget(tsText);
            cbTextFilter->setChecked(r.fExtUsePrevFilter);
            rb = rbText;
            break;
        case eaaBasis:
        case eaaExtFormel: {
            const bool basis = art == eaaBasis;
            pcOben->setCurrentWidget(basis ? tsBasis : tsExtFormel);
            rb = basis ? rbBasis : rbExtFormel;
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyID(r.fExtEAGliederung_ID);
            g.GetPB()->Curr();
            (basis ? edBasis : edExtFormel)->setText(r.fExtEAGliederung_ID && g.GetPB()->status() == 0 ? g.LBezeichnung().trimmed() : QString());
            break;
        }
        default: pcOben->setCurrentWidget(tsFormel); break;
        }
        // In an auto-exclusive group the checked button cannot be unchecked by setChecked(false).
        // Exclusivity is lifted for the moment, so that the state is right even when no button is
        // to be checked.
        for (QRadioButton* b : gbDatenart->findChildren<QRadioButton*>())
            b->setAutoExclusive(false);
        for (QRadioButton* b : gbDatenart->findChildren<QRadioButton*>())
            b->setChecked(b == rb);
        for (QRadioButton* b : gbDatenart->findChildren<QRadioButton*>())
            b->setAutoExclusive(true);
    }
    // The levels of a referenced structure.
    if (!z->IstRoot() && istReferenz(art)) {
        pcUnten->setCurrentWidget(tsLevel);
        const TExtDatenLevelArt a1 = r.LExtDatenLevelArt_Nr();
        const TExtDatenLevelArt a2 = r.LExtDatenLevel2Art_Nr();
        // Inverse of LevelArt1Geaendert(): enum value 3 selects entry 2. elaAlle and elaKeine both
        // show as the first entry, as this box has none for elaKeine.
        cxExtDatenLevelArt1->setCurrentIndex(a1 == elaAlle || a1 == elaKeine ? 0 : int(a1) - 1);
        // Entry and enum value are equal here; a stored value outside the list is moved to the
        // nearest entry.
        cxExtDatenLevelArt2->setCurrentIndex(std::clamp(int(a2), 0, cxExtDatenLevelArt2->count() - 1));
        edExtDatenLevel1->setValue(r.fExtDatenLevel);
        edExtDatenLevel2->setValue(r.fExtDatenLevel2);
        // Without a level kind in the first box there is nothing to refine, so the second box
        // disappears together with both numbers.
        const bool mitLevel = !ohneLevel(a1);
        cxExtDatenLevelArt2->setVisible(mitLevel);
        edExtDatenLevel1->setVisible(mitLevel);
        edExtDatenLevel2->setVisible(mitLevel && !ohneLevel(a2));
        cbIgnoreDavon->setChecked(r.fExtDatenDavonIgnor);
    } else {
        pcUnten->setCurrentWidget(tsUntenFormel);
    }
}

void TfmEAFormelEditD::DatenartGeklickt(QRadioButton* rb)
{
    TEAGliederungEx* z = Markierte1();
    if (!z || AntirekursRefresh || z->IstRoot())
        return;
    const std::pair<QRadioButton*, TEAGliederungExtArt> arten[] = {
        {rbFormel, eaaFormel}, {rbBasis, eaaBasis}, {rbGuv, eaaGuV}, {rbKennzahlen, eaaKennzahlen}, {rbKoartGld, eaaKoartGld},
        {rbBilanz, eaaBilanz}, {rbKonten, eaaKonto}, {rbKoart, eaaKoart}, {rbText, eaaText}, {rbExtFormel, eaaExtFormel},
        {rbSaGuVGld, eaaSaGuV}, {rbSaBilanzGld, eaaSaBilanz}};
    for (const auto& [b, art] : arten)
        if (b == rb)
            z->Rec().SExtDatenArt_Nr(art);
    // Another kind discards the former formula or reference.
    TEAGldZeile& r = z->Rec();
    // The tree of the linked structure is detached together with the stored IDs, so that neither
    // the values nor a later save use the former link. Formel2 and the description formula are
    // left as they are.
    z->SetExterneGliederung(nullptr);
    r.fExtEAGliederung_ID = 0;
    r.fExtSubEAGld_ID = 0;
    r.SKtonr_Von(QString());
    r.SKtonr_Bis(QString());
    z->Formel.clear();
    r.fExtUsePrevFilter = false;
    namenVergessen();
    werteBerechnen();
    // No line was added or removed, so repainting is enough; a rebuild would lose which branches
    // are open.
    fModell->Neuzeichnen();
    PanelAktualisieren();
    // The kinds of the lines decide which evaluations the structure allows, so the two boxes are
    // worked out again.
    erlaubnisZeigen();
}

void TfmEAFormelEditD::GldReferenzExit()
{
    TEAGliederungEx* z = Markierte1();
    // Leaving the field can be reported after the page has changed. The page is checked so that a
    // text from the reference page is not written into a line of another kind.
    if (!z || AntirekursRefresh || pcOben->currentWidget() != tsGuV)
        return;
    TEAGldZeile& r = z->Rec();
    // Stays 0 for text that is no number and for a code that does not exist under the current
    // kind. With the link set to 0, PanelAktualisieren() then empties the field.
    int32_t gefunden = 0;
    bool ok = false;
    const int code = edGuV->text().trimmed().toInt(&ok);
    if (ok) {
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyCode(referenzArt(), code, true);
        g.GetPB()->Curr();
        if (g.GetPB()->status() == 0)
            gefunden = g.fID;
    }
    // Another structure, or none, takes the sum line of the former one with it.
    if (r.fExtEAGliederung_ID && r.fExtEAGliederung_ID != gefunden)
        r.fExtSubEAGld_ID = 0;
    r.fExtEAGliederung_ID = gefunden;
    PanelAktualisieren();
}

void TfmEAFormelEditD::GldReferenzWaehlen()
{
    TEAGliederungEx* z = Markierte1();
    if (!z || pcOben->currentWidget() != tsGuV)
        return;
    // The structures of the kind the checked data kind names; the choice goes in as its code.
    const int32_t root = WaehleGliederungRoot(this, referenzArt(), z->Rec().fExtEAGliederung_ID, {}, QStringLiteral("Gliederung"));
    // Zero means that nothing was chosen, and the present link stays.
    if (root == 0)
        return;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(root);
    g.GetPB()->Curr();
    if (g.GetPB()->status() != 0)
        return;
    // The choice is entered as if typed, so the rule about the former sum line is applied in one
    // place.
    edGuV->setText(QString::number(g.fPosIndex));
    GldReferenzExit();
}

void TfmEAFormelEditD::FormatierungWaehlen()
{
    if (!Markierte1() || IstFormelsammlung())
        return;
    std::unique_ptr<TFormBaseBrowse> b(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmEAFormatierungReihenB>(), nullptr, bsSelectCombo));
    auto* cb = dynamic_cast<TFormCustomBrowse*>(b.get());
    if (!cb || cb->ShowModalAndSelect(QRect(edFormatierung->mapToGlobal(QPoint(0, edFormatierung->height())), edFormatierung->size())) != mrOk)
        return;
    const std::unique_ptr<TRecord> r = cb->CreateSelectedRec();
    auto* fmt = dynamic_cast<TEAFormatierung*>(r.get());
    if (!fmt)
        return;
    edFormatierung->setText(QString::number(fmt->fCode));
    FormatierungExit();
}

void TfmEAFormelEditD::SubZeileWaehlen()
{
    TEAGliederungEx* z = Markierte1();
    if (!z || !z->Rec().fExtEAGliederung_ID)
        return;
    // The structure is read once for the layout, as its evaluation reads it.
    TEAGliederungEx* gelesen = z->Root()->SearchOrCreateZusatzgliederung(z->Rec().fExtEAGliederung_ID);
    if (!gelesen)
        return;
    TEAGliederungEx& ext = *gelesen;
    std::function<void(TEAGliederungEx*)> markieren = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            // A sum line is wanted, so data lines, lines that link to yet another structure and
            // everything deleted are hidden and cannot be selected.
            const bool aus = k->Rec().fIstDaten || k->Rec().fExtEAGliederung_ID != 0 || k == ext.GeloeschteGruppe() || k->IstInGeloeschte();
            k->SelVisible = !aus;
            k->SelSelectable = !aus;
            markieren(k);
        }
    };
    markieren(&ext);
    // A sum line deleted since it was chosen is not offered as the current one.
    TEAGliederungEx* jetzt = ext.SearchByID(z->Rec().fExtSubEAGld_ID);
    if (jetzt && jetzt->IstInGeloeschte())
        jetzt = nullptr;
    TEAGliederungEx* gewaehlt = nullptr;
    // A cancelled choice keeps the present sum line. Confirming without a line clears it, and the
    // link then stands for the structure as a whole.
    if (!EAGldZeileAuswaehlen(&ext, jetzt, edSubGuV, gewaehlt))
        return;
    z->Rec().fExtSubEAGld_ID = gewaehlt ? gewaehlt->Rec().fID : 0;
    PanelAktualisieren();
}

void TfmEAFormelEditD::BasisOderExtZeileWaehlen()
{
    TEAGliederungEx* z = Markierte1();
    if (!z)
        return;
    const bool extFormel = rbExtFormel->isChecked();
    TEAGliederungEx* quelle = extFormel ? formelsammlung() : FEAGliederung->BasisGliederung();
    if (!quelle)
        return;
    // The counter starts again for each parent, but the limit of four applies only directly below
    // the source. Lines below an excluded group are excluded through the parameter handed down.
    std::function<void(TEAGliederungEx*, bool)> markieren = [&](TEAGliederungEx* n, bool aus) {
        int i = 0;
        for (TEAGliederungEx* k : n->Lebende()) {
            // A formula collection's first four groups are the copies of the other structures.
            const bool weg = aus || (extFormel && n == quelle && i < 4);
            k->SelVisible = !weg;
            k->SelSelectable = !weg;
            markieren(k, weg);
            ++i;
        }
    };
    markieren(quelle, false);
    TEAGliederungEx* gewaehlt = nullptr;
    const bool ok = EAGldZeileAuswaehlen(quelle, quelle->SearchByID(z->Rec().fExtEAGliederung_ID), extFormel ? edExtFormel : edBasis, gewaehlt);
    std::function<void(TEAGliederungEx*)> zurueck = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            k->SelVisible = true;
            k->SelSelectable = true;
            zurueck(k);
        }
    };
    // Runs before the result is looked at, so a cancelled choice resets the marks too. The
    // editor's tree reads the same marks in kinder(), where lines left hidden would disappear.
    zurueck(quelle);
    if (!ok || !gewaehlt)
        return;
    z->Rec().fExtEAGliederung_ID = gewaehlt->Rec().fID;
    PanelAktualisieren();
}

// Edits one of three formulas of the line: 0 the main formula, 1 the second, 2 that of the
// description. The stored text holds identifiers made from GUIDs and is translated into names for
// the dialog and back on OK, so renaming a line does not break the formulas that use it.
void TfmEAFormelEditD::FormelBearbeiten(int welche)
{
    TEAGliederungEx* z = Markierte1();
    // The button's state carries the rule for reserved groups worked out by PanelAktualisieren(),
    // so the other two formulas are refused along with the first.
    if (!z || z->IstRoot() || !nbFormel->isEnabled())
        return;
    QString& formel = welche == 0 ? z->Formel : welche == 1 ? z->Formel2 : z->Bezeichnung_Formel;
    // The formula engine below takes the query by reference, so it must exist. It is missing when
    // no computation has run since the window was created.
    if (!fAbfrage)
        SaldenNeu();
    // The library names the lines of the formula collection and, in a form layout, its own.
    TSaldoCacheCfgWithEAGld lib(*FEAGliederung, *fAbfrage);
    TFormula& f = lib.Formula();
    std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>());
    ed->EAGliederung = formelsammlung();
    ed->Kennzahl = IstFormelsammlung() ? nullptr : FEAGliederung.get();
    ed->CurrItem = z;
    if (welche == 0 && IstFormelsammlung())
        ed->Grenze = z;
    // The description formula may use the line's own value. "Wert" is entered both as a name the
    // dialog offers and as a variable of the engine; its value of 0 only serves to let the formula
    // be evaluated while it is edited.
    if (welche == 2) {
        ed->Zusatznamen.insert(QStringLiteral("Wert"), QStringLiteral("Aktueller Wert"));
        f.AddSimpleVariable(QStringLiteral("Wert"), TValueExtended::CreateAsCopy(Extended(0)));
    }
    const TEAGldNamensliste& liste = ed->MatchCodeList();
    EAGldNamenRegistrieren(f, liste);
    ed->SetMatchcodeVisible(IstFormelsammlung());
    ed->edMatchcode->setText(z->Rec().LMatchcode());
    // The same list is used for both directions. It belongs to the dialog, so the way back has to
    // happen before ed is released.
    QString text = EAGldIdentifierZuNamen(formel, liste);
    f.SetFormula(text);
    ed->SetFormula(&f);
    ed->SetSimpleProp(TFormula::IsPropOnly(text));
    const int ergebnis = ed->ShowData(dmChange);
    if (ergebnis == mrOk) {
        formel = EAGldNamenZuIdentifiern(f.GetFormula().trimmed(), liste);
        // The short name is shown and stored only for the main formula of a collection line; on
        // the other ways the field has no effect on the record.
        if (welche == 0 && IstFormelsammlung())
            z->Rec().SMatchcode(NormalisiereMatchcode(ed->edMatchcode->text().trimmed()));
        namenVergessen();
        werteBerechnen();
    }
    ed.reset();
    fModell->Neuzeichnen();
    PanelAktualisieren();
}

void TfmEAFormelEditD::TextBearbeiten()
{
    TEAGliederungEx* z = Markierte1();
    if (!z)
        return;
    // The description is kept as rich text in the stored text's encoding.
    QByteArray text = StrToAnsi(z->Beschreibung);
    // When the text is not accepted, the stored description stays as it was.
    if (!RichTextBearbeiten(this, text))
        return;
    z->Beschreibung = AnsiToStr(text);
    PanelAktualisieren();
}

void TfmEAFormelEditD::LevelArt1Geaendert(int eintrag)
{
    TEAGliederungEx* z = Markierte1();
    if (!z)
        return;
    TEAGldZeile& r = z->Rec();
    // The first entry, or none, means elaAlle; each later entry is one below its enum value, so
    // entry 1 stands for value 2. PanelAktualisieren() does the reverse.
    const TExtDatenLevelArt neu = eintrag <= 0 ? elaAlle : TExtDatenLevelArt(eintrag + 1);
    // The old kind is compared before it is overwritten. Going from a kind without levels to one
    // with levels starts at level 2 with no additional subtotals. Switching between two kinds with
    // levels keeps the number already set.
    if (ohneLevel(r.LExtDatenLevelArt_Nr()) && !ohneLevel(neu)) {
        r.SExtDatenLevel2Art_Nr(elaKeine);
        r.fExtDatenLevel = 2;
    }
    r.SExtDatenLevelArt_Nr(neu);
    if (ohneLevel(neu))
        r.fExtDatenLevel = 0;
    PanelAktualisieren();
}

void TfmEAFormelEditD::LevelArt2Geaendert(int eintrag)
{
    TEAGliederungEx* z = Markierte1();
    if (!z)
        return;
    TEAGldZeile& r = z->Rec();
    // The old kind has to be read before the new one is stored. From "Keine" to "Hierarchien" the
    // number becomes 2 and stays. From "Keine" to "nur Konten" it becomes 2 and is set to 0 again
    // below.
    if (ohneLevel(r.LExtDatenLevel2Art_Nr()))
        r.fExtDatenLevel2 = 2;
    const TExtDatenLevelArt neu = TExtDatenLevelArt(std::max(eintrag, 0));
    r.SExtDatenLevel2Art_Nr(neu);
    if (ohneLevel(neu))
        r.fExtDatenLevel2 = 0;
    PanelAktualisieren();
}

void TfmEAFormelEditD::erlaubnisZeigen()
{
    if (!FEAGliederung)
        return;
    ++AntirekursRefresh;
    struct Ende {
        int& n;
        ~Ende() { --n; }
    } ende {AntirekursRefresh};
    // The stored restriction is shown first; the check of the lines below can then overrule what
    // is shown.
    const TEAGliederungDatenEinschraenkung d = FEAGliederung->Rec().LDatenEinschraenkung_Nr();
    cbKoreErlaubt->setChecked(d == gdKoreUndFibu || d == gdKore);
    cbSachkontoErlaubt->setChecked(d == gdKoreUndFibu || d == gdFibu);
    // What the structure's lines allow, as they stand now: a layout with account ranges or
    // balance-sheet lines only ledger evaluations, one with cost-type lines only cost accounting.
    FEAGliederung->UpdateAfterLoadAuswertungErlaubt();
    const bool kore = FEAGliederung->Auswertung_KoreErlaubt();
    const bool sachkonto = FEAGliederung->Auswertung_SachkontoErlaubt();
    const bool beide = kore && sachkonto;
    for (QCheckBox* b : {cbKoreErlaubt, cbSachkontoErlaubt})
        b->setEnabled(beide);
    // When the lines allow only one kind of evaluation, the boxes show that result and cannot be
    // clicked. The stored restriction is not changed here; ErlaubnisGeklickt() writes it.
    if (!beide) {
        cbKoreErlaubt->setChecked(kore);
        cbSachkontoErlaubt->setChecked(sachkonto);
    }
}

void TfmEAFormelEditD::ErlaubnisGeklickt(QCheckBox* box)
{
    if (AntirekursRefresh || !FEAGliederung)
        return;
    // One of the two stays checked.
    QCheckBox* andere = box == cbKoreErlaubt ? cbSachkontoErlaubt : cbKoreErlaubt;
    // Unticking the last box ticks the other: with only cost accounting checked, a click on it
    // leaves ledger evaluation checked and stores gdFibu. At least one box is therefore checked
    // when the record is written.
    if (!box->isChecked() && !andere->isChecked())
        andere->setChecked(true);
    const bool kore = cbKoreErlaubt->isChecked(), fibu = cbSachkontoErlaubt->isChecked();
    FEAGliederung->Rec().SDatenEinschraenkung_Nr(kore && fibu ? gdKoreUndFibu : kore ? gdKore : gdFibu);
}

void TfmEAFormelEditD::FormatierungExit()
{
    TEAGliederungEx* z = Markierte1();
    if (!z || AntirekursRefresh || IstFormelsammlung())
        return;
    bool ok = false;
    const int code = edFormatierung->text().trimmed().toInt(&ok);
    // Remains 0 for an empty field, for text that is no number and for a code that does not exist
    // in the group of row formats. The line then has no format, and the refresh empties the field.
    int32_t id = 0;
    if (ok) {
        TEAFormatierung fmt;
        fmt.GetPB()->SetStatusFilter({4, 9});
        fmt.SetKeyArt(TEAFormatgruppe(eafReihe), code);
        fmt.GetPB()->Curr();
        if (fmt.GetPB()->status() == 0)
            id = fmt.fID;
    }
    z->Rec().fEAFormatierung_ID = id;
    PanelAktualisieren();
}

// ------------------------------------------------------------------------------ the browses

TfmEAFormelGliederungB::TfmEAFormelGliederungB(TEAGliederungArt art, QWidget* owner)
    : TFormCustomBrowse(owner)
    , fArt(art)
{
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TEAGliederung::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("PosIndex"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 320, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    // The filter already in place is kept and asked first. The new condition applies only to rows
    // it lets through, so it can narrow the list but not bring back a row already refused.
    const auto standard = fiStandard->onFilter;
    fiStandard->onFilter = [this, standard](TObject* s, TObject* instance, bool& displayIf) {
        if (standard)
            standard(s, instance, displayIf);
        // A root marked deleted is left out, as in every other structure list.
        if (auto* g = dynamic_cast<TBaseEAGliederung*>(instance); displayIf && g)
            displayIf = g->fIstRoot && !g->fGeloescht && g->LArt_Nr() == fArt;
    };
    resize(460, 320);
}

void TfmEAFormelGliederungB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    // With a detail window of another type there is nothing to prepare.
    auto* d = qobject_cast<TfmEAFormelEditD*>(detailForm());
    if (!d)
        return;
    auto* g = dynamic_cast<TBaseEAGliederung*>(GetDataRec());
    // Gives the editor the kind and code to load; without a current row the code is 0.
    d->SetSchluessel(fArt, g ? g->fPosIndex : 0);
    // The editor can still be open when the list is closed. The QPointer is null then, and a save
    // no longer reaches for the list.
    QPointer<TfmEAFormelGliederungB> ich = this;
    d->NachSpeichern = [ich] {
        if (ich)
            ich->RefreshData();
    };
}

void TfmEAFormelGliederungB::New()
{
    // Checked before the base class opens the editor, so nothing has been created when the message
    // appears. The first condition applies to both kinds: collections and layouts need the basis
    // structure with code 1.
    if (!TEAGliederungEx::RootID(gtBasis, 1))
        throw EValidationViolation(QStringLiteral("Die Basisgliederung existiert nicht!"));
    // A client has a single formula collection.
    if (fArt == gtFormeln && TEAGliederungEx::RootID(gtFormeln, 1))
        throw EValidationViolation(QStringLiteral("Es existiert schon eine Formelsammlung!"));
    TFormCustomBrowse::New();
}

void TfmEAFormelGliederungB::Delete()
{
    // The same removal as the structure lists: refused for a tax form or while other structures
    // link its lines, and whole with the lines the tree could not place.
    if (auto* g = dynamic_cast<TBaseEAGliederung*>(GetDataRec()))
        EAGldGliederungLoeschen(*g);
}

void TfmEAFormelGliederungB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    TfmBaseEAGliederungB::NurNummernIndex(keyNo, skip, isDefault);
}

QString TfmEAFormelGliederungB::GetPrintCaption() { return TfmBaseEAGliederungB::DruckTitel(Caption()); }

// The kind handed to the common class is what sets the two lists apart. It decides which roots are
// listed, which kind the editor loads, and whether New() allows only one structure.
TfmEAFormelnB::TfmEAFormelnB(QWidget* owner) : TfmEAFormelGliederungB(gtFormeln, owner)
{
    setObjectName(QStringLiteral("fmEAFormelnB"));
    setWindowTitle(QStringLiteral("Formelsammlungen"));
}

TfmEAAuswertungB::TfmEAAuswertungB(QWidget* owner) : TfmEAFormelGliederungB(gtAuswertung, owner)
{
    setObjectName(QStringLiteral("fmEAAuswertungB"));
    setWindowTitle(QStringLiteral("Formularlayout"));
}
