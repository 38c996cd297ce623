/*
 * Shows the messages of a mass mailing as rows, lets the user change the settings of the selected
 * ones, and starts print, preview and protocol. The messages in Fmm hold the values:
 * AuswahlAnzeigen fills the controls from the selection, AuswahlSpeichern writes them back, and
 * ListeAktualisieren rebuilds the rows and then shows the selection again. Two counters hold off
 * feedback, fSperreAuswahl for signals of the list and fAntirekurs for the controls. FormShow
 * prepares the columns and posts an event whose handler loads the data; until then FGeladen blocks
 * printing. The buttons go through Drucken and DoOk to Save.
 */
#include "app/messenger/FMassMessenger.h"

#include "app/masterdata/FAnsprechpartner.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/messenger/FAusgabemedium.h"
#include "app/messenger/FMassMessengerOptionen.h"
#include "app/messenger/MassMessengerDruck.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/forms/DivDruckerMgr.h"
#include "app/printing/forms/FFormular.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include "base/controls/KopfSortierung.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/values/Validators.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QFileInfo>
#include <QtGui/QBrush>
#include <QtGui/QValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

class TMassMessengerEvent : public QEvent {
public:
    // customEvent recognises this event by its class, not by its number. The number only has to be
    // QEvent::User or above, because Qt hands just those types to customEvent.
    TMassMessengerEvent() : QEvent(QEvent::Type(QEvent::User + TfmMassMessenger::MsgErstesLaden - 36000)) { }
};

// The order must match the header labels set in the constructor. Columns of the kind of run follow
// from spErsteEigene on, so its own column 0 is tree column 6 and its column 2 is tree column 8.
enum TSpalte { spErledigt, spArt, spAn, spFormular, spKtonr, spEmpfaenger, spErsteEigene };

// Stands in a control when the selected messages differ in that value. It must not reach a message
// as a value, which is why AuswahlSpeichern leaves such fields out.
const QString kDiverse = QStringLiteral("Diverse");

// A message without an output counts as paper, so the callers need no null check of their own.
TDruckmedium artVon(TMassMessage* m) { return m->Ausgabe() ? m->Ausgabe()->LDruckmedium_Nr() : dmDrucker; }

bool mandantHatPDFPasswort() { return MandantDivEinstellung2 && !MandantDivEinstellung2->LPDF_Passwort().isEmpty(); }

} // namespace

// Builds the controls and their connections but loads nothing. Several steps depend on order: the
// page numbers of both stacks come from the order of adding, and the fields must exist before the
// printer manager and the selection keys are bound to them.
TfmMassMessenger::TfmMassMessenger(QWidget* owner) : TFormBaseDetail(owner), Fmm(std::make_unique<TMassMessenger>())
{
    setObjectName(QStringLiteral("fmMassMessenger"));
    setWindowTitle(QStringLiteral("Massenversand"));
    auto* v = new QVBoxLayout(this);
    vtvData = new QTreeWidget(this);
    vtvData->setObjectName(QStringLiteral("vtvData"));
    vtvData->setRootIsDecorated(false);
    vtvData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtvData->setHeaderLabels({QStringLiteral("Erledigt"), QStringLiteral("Art"), QStringLiteral("An"), QStringLiteral("Formular"),
                              QStringLiteral("Ktonr"), QStringLiteral("Empfänger")});
    vtvData->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(vtvData, 1);

    pnOptionen = new QWidget(this);
    pnOptionen->setObjectName(QStringLiteral("pnOptionen"));
    auto* ol = new QVBoxLayout(pnOptionen);
    ol->setContentsMargins(0, 6, 0, 0);
    nxAlleOptionen = new QStackedWidget(pnOptionen);
    nxAlleOptionen->setObjectName(QStringLiteral("nxAlleOptionen"));
    auto* vorgabe = new QWidget(nxAlleOptionen);
    vorgabe->setObjectName(QStringLiteral("Vorgabe"));
    auto* keine = new QLabel(QStringLiteral("Kein Datensatz ausgewählt!"), nxAlleOptionen);
    keine->setObjectName(QStringLiteral("KeinAuswahl"));
    // AuswahlAnzeigen switches by number: page 0 holds the controls, page 1 the notice that
    // nothing is selected.
    nxAlleOptionen->addWidget(vorgabe);
    nxAlleOptionen->addWidget(keine);
    ol->addWidget(nxAlleOptionen);
    auto* fl = new QFormLayout(vorgabe);
    // Makes an edit with a label beside it for the text that belongs to the code, and hands the
    // label back through the pointer. The member function passed in does the check and the storing
    // once the user has finished the field.
    const auto nachschlag = [this, vorgabe, fl](const char* name, const QString& caption, int laenge, QLabel** label,
                                                void (TfmMassMessenger::*geaendert)()) {
        auto* zeile = new QHBoxLayout;
        auto* e = new QLineEdit(vorgabe);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        *label = new QLabel(vorgabe);
        zeile->addWidget(e);
        zeile->addWidget(*label, 1);
        fl->addRow(caption, zeile);
        // editingFinished also comes when a field is left untouched, hence the test for a modified
        // text. The flag is cleared before the handler runs, so a second signal, as when a message
        // box takes the focus, does not start the handler again for the same text.
        ConnectGuarded(e, &QLineEdit::editingFinished, [this, e, geaendert] {
            if (e->isModified()) {
                e->setModified(false);
                (this->*geaendert)();
            }
        });
        return e;
    };
    edFormular = nachschlag("edFormular", QStringLiteral("&Formular:"), 11, &lbFormular, &TfmMassMessenger::FormularGeaendert);
    edFormular->setValidator(new QIntValidator(0, 99999999, edFormular));
    cbErledigt = new QCheckBox(QStringLiteral("Erledigt"), vorgabe);
    cbErledigt->setObjectName(QStringLiteral("cbErledigt"));
    fl->addRow(cbErledigt);
    // clicked comes from the user only, so AuswahlAnzeigen can set the box without storing
    // anything. A click on the half-checked box of a mixed selection makes it checked; with the
    // third state switched off, further clicks just alternate between on and off.
    ConnectGuarded(cbErledigt, &QCheckBox::clicked, [this] {
        cbErledigt->setTristate(false);
        Uebernehmen();
    });
    auto* medium = new QHBoxLayout;
    edAusgabemedium = new QLineEdit(vorgabe);
    edAusgabemedium->setObjectName(QStringLiteral("edAusgabemedium"));
    edAusgabemedium->setMaxLength(3);
    edAusgabemedium->setValidator(new QIntValidator(0, 999, edAusgabemedium));
    lbAusgabemedium = new QLabel(vorgabe);
    medium->addWidget(edAusgabemedium);
    medium->addWidget(lbAusgabemedium, 1);
    fl->addRow(QStringLiteral("Ausgabe&medium:"), medium);
    ConnectGuarded(edAusgabemedium, &QLineEdit::editingFinished, [this] {
        if (edAusgabemedium->isModified())
            MediumGeaendert();
        edAusgabemedium->setModified(false);
    });
    edSprache = nachschlag("edSprache", QStringLiteral("&Sprache:"), 3, &lbSprache, &TfmMassMessenger::SpracheGeaendert);
    edAnsprechpartner = nachschlag("edAnsprechpartner", QStringLiteral("&Ansprechpartner:"), 11, &lbAnsprechpartner,
                                   &TfmMassMessenger::AnsprechpartnerGeaendert);
    // Language and contact person are keyed in capitals. setText moves the cursor to the end and
    // clears the modified flag, so both are put back; without the flag editingFinished would skip
    // the new text. setText does not emit textEdited, so there is no loop.
    for (QLineEdit* e : {edSprache, edAnsprechpartner})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                const int pos = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(pos);
                e->setModified(true);
            }
        });
    // These fields get no connection of their own. Their changes arrive through onGeaendert of the
    // printer manager, which is bound to them below.
    const auto druckerFeld = [vorgabe, fl](const char* name, const QString& caption, int laenge) {
        auto* e = new TMkSpeedEdit(vorgabe);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(laenge);
        fl->addRow(caption, e);
        return e;
    };
    edDrucker = druckerFeld("edDrucker", QStringLiteral("&Drucker:"), 254);
    nbDruckerLoeschen = FehlenderTreiberKnopf(vorgabe, QStringLiteral("nbDruckerLoeschen"));
    fl->addRow(QString(), nbDruckerLoeschen);
    edSchacht1 = druckerFeld("edSchacht1", QStringLiteral("Schacht &1. S.:"), 100);
    edSchacht2 = druckerFeld("edSchacht2", QStringLiteral("&Folgeseite:"), 100);
    Fddm = std::make_unique<TDivDruckerMgrList>();
    fDruckerMgr = Fddm->Add(std::make_unique<TDivDruckerMgr>());
    fDruckerMgr->Binden(edDrucker, edSchacht1, edSchacht2, nbDruckerLoeschen);
    fDruckerMgr->onGeaendert = [this] { Uebernehmen(); };
    cbSeparaterDruckjob = new QCheckBox(QStringLiteral("Separater &Druckjob"), vorgabe);
    cbSeparaterDruckjob->setObjectName(QStringLiteral("cbSeparaterDruckjob"));
    fl->addRow(cbSeparaterDruckjob);
    ConnectGuarded(cbSeparaterDruckjob, &QCheckBox::clicked, [this] {
        cbSeparaterDruckjob->setTristate(false);
        Uebernehmen();
    });
    nxMedium = new QStackedWidget(vorgabe);
    nxMedium->setObjectName(QStringLiteral("nxMedium"));
    // Adds one page to nxMedium. With an edit pointer the page gets a caption and a field that
    // stores on finishing; without one it shows the caption alone, or nothing when the caption is
    // empty.
    const auto seite = [this](const char* name, const QString& caption, QLineEdit** edit, int laenge) {
        auto* w = new QWidget(nxMedium);
        w->setObjectName(QString::fromLatin1(name));
        auto* l = new QFormLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        if (edit) {
            *edit = new QLineEdit(w);
            (*edit)->setObjectName(QStringLiteral("ed") + QString::fromLatin1(name));
            (*edit)->setMaxLength(laenge);
            l->addRow(caption, *edit);
            QLineEdit* e = *edit;
            ConnectGuarded(e, &QLineEdit::editingFinished, [this, e] {
                if (e->isModified())
                    Uebernehmen();
                e->setModified(false);
            });
        } else if (!caption.isEmpty()) {
            l->addRow(new QLabel(caption, w));
        }
        nxMedium->addWidget(w);
        return w;
    };
    // The order of these five calls fixes the page numbers that AuswahlAnzeigen uses: 0 printer, 1
    // fax, 2 e-mail, 3 file, 4 mixed. A new page belongs at the end, or the numbers there must
    // change with it.
    seite("Drucker", QString(), nullptr, 0);
    seite("Fax", QStringLiteral("Fax-Nummer:"), &edFax, 50);
    seite("EMail", QStringLiteral("EMail-Adesse:"), &edEMail, 100);
    QWidget* datei = seite("Dateiname", QStringLiteral("Dateiname:"), &edDateiname, 254);
    lbDateinameEff = new QLabel(datei);
    lbDateinameEff->setObjectName(QStringLiteral("lbDateinameEff"));
    // The cast holds because seite gives each page a QFormLayout.
    static_cast<QFormLayout*>(datei->layout())->addRow(lbDateinameEff);
    seite("Gemischt", QStringLiteral("Gemischte Auswahl"), nullptr, 0);
    fl->addRow(nxMedium);
    acDateiname = edDateiname->addAction(QIcon(), QLineEdit::TrailingPosition);
    acDateiname->setObjectName(QStringLiteral("acDateiname"));
    acDateiname->setText(QStringLiteral("..."));
    ConnectGuarded(acDateiname, &QAction::triggered, [this] { dateiWaehlen(); });
    nachschlagenEinrichten();
    nbZuruecksetzen = new QPushButton(QStringLiteral("Alle Einstellungen auf Stammdaten zurücksetzen"), vorgabe);
    nbZuruecksetzen->setObjectName(QStringLiteral("nbZuruecksetzen"));
    nbZuruecksetzen->setAutoDefault(false);
    fl->addRow(nbZuruecksetzen);
    ConnectGuarded(nbZuruecksetzen, &QPushButton::clicked, [this] { AufStammdatenZuruecksetzen(); });
    pnCustomOptions = new QWidget(vorgabe);
    pnCustomOptions->setObjectName(QStringLiteral("pnCustomOptions"));
    auto* cl = new QVBoxLayout(pnCustomOptions);
    cl->setContentsMargins(0, 0, 0, 0);
    fl->addRow(pnCustomOptions);
    pnOptionen->setVisible(false);
    v->addWidget(pnOptionen);

    auto* unten = new QHBoxLayout;
    unten->addWidget(new QLabel(QStringLiteral("PDF verschl.:"), this));
    cbAlle = new QCheckBox(QStringLiteral("alle"), this);
    cbAlle->setObjectName(QStringLiteral("cbAlle"));
    cbAlle->setToolTip(QStringLiteral("PDF verschlüsseln mit Passwort aus Firmenstamm"));
    cbKeine = new QCheckBox(QStringLiteral("keine"), this);
    cbKeine->setObjectName(QStringLiteral("cbKeine"));
    cbKeine->setToolTip(QStringLiteral("PDF nicht verschlüsseln"));
    lbHinweis1 = new QLabel(QStringLiteral("Ersetzt nicht die verschlüsselte"), this);
    lbHinweis2 = new QLabel(QStringLiteral("Kommunikation mit dem Steuerberater!"), this);
    lbHinweis1->setVisible(false);
    lbHinweis2->setVisible(false);
    unten->addWidget(cbAlle);
    unten->addWidget(cbKeine);
    unten->addWidget(lbHinweis1);
    unten->addWidget(lbHinweis2);
    unten->addWidget(new QLabel(QStringLiteral("Anz. ausgewählt:"), this));
    lbAnzahl = new QLabel(this);
    lbAnzahl->setObjectName(QStringLiteral("lbAnzahl"));
    unten->addWidget(lbAnzahl);
    unten->addStretch(1);
    const auto knopf = [this, unten](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        unten->addWidget(b);
        return b;
    };
    nbOptionen = knopf("nbOptionen", QStringLiteral("Optionen"));
    nbOptionen->setCheckable(true);
    nbAuswahlDrucken = knopf("nbAuswahlDrucken", QStringLiteral("Auswahl drucken"));
    nbProbedruck = knopf("nbProbedruck", QStringLiteral("Ausw. Probedruck"));
    nbProbedruckDlg = knopf("nbProbedruckDlg", QStringLiteral("Ausw. Probedruck Dlg."));
    nbProbedruckDlg->setVisible(false);
    nbAlleDrucken = knopf("nbAlleDrucken", QStringLiteral("&Alle drucken"));
    nbAlleDrucken->setDefault(true);
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    v->addLayout(unten);

    pmMenu = new QMenu(this);
    pmMenu->setObjectName(QStringLiteral("pmMenu"));
    // A command with a key is also added to the window itself. The popup menu is closed most of
    // the time, and its actions would not react to their shortcut if the menu were their only
    // widget.
    const auto befehl = [this](const char* name, const QString& text, QKeySequence taste, void (TfmMassMessenger::*f)()) {
        auto* a = pmMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        if (!taste.isEmpty()) {
            a->setShortcut(taste);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        ConnectGuarded(a, &QAction::triggered, [this, f] { (this->*f)(); });
        return a;
    };
    miZusatzHinzufuegen = befehl("miZusatzHinzufuegen", QStringLiteral("Zusätzlicher Empfänger hinzufügen"), {},
                                 &TfmMassMessenger::ZusatzEmpfaengerHinzufuegen);
    miZusatzLoeschen = befehl("miZusatzLoeschen", QStringLiteral("Zusätzlichen Empfänger löschen"), {},
                              &TfmMassMessenger::ZusatzEmpfaengerLoeschen);
    miAlleDrucken = befehl("miAlleDrucken", QStringLiteral("&Alle drucken"), QKeySequence(Qt::Key_F12),
                           &TfmMassMessenger::AlleDruckenBefehl);
    miSchliessen = befehl("miSchliessen", QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape), &TfmMassMessenger::DoCancel);
    vtvData->header()->setSectionsClickable(true);
    connect(vtvData->header(), &QHeaderView::sectionClicked, this,
            [this](int spalte) { TApplication::Instance().Guard(this, [this, spalte] { SpalteGeklickt(spalte); }); });
    // For a scroll area such as the tree Qt reports this position in coordinates of the viewport,
    // so it has to be mapped from there; mapped from the tree itself the menu would be off by the
    // header's height.
    connect(vtvData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmMenu->popup(vtvData->viewport()->mapToGlobal(p)); });

    // The arguments are selection only, preview, and preview with dialog. Only the call with three
    // times false prints the whole run and lets DoOk close the window afterwards.
    ConnectGuarded(nbAuswahlDrucken, &QPushButton::clicked, [this] { Drucken(true, false, false); });
    ConnectGuarded(nbProbedruck, &QPushButton::clicked, [this] { Drucken(true, true, false); });
    ConnectGuarded(nbProbedruckDlg, &QPushButton::clicked, [this] { Drucken(true, true, true); });
    ConnectGuarded(nbAlleDrucken, &QPushButton::clicked, [this] { Drucken(false, false, false); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbOptionen, &QPushButton::clicked, [this] { OptionenUmschalten(); });
    // A double click only opens the options; closing them is left to the button. The test for a
    // selection keeps it from opening a panel without data.
    ConnectGuarded(vtvData, &QTreeWidget::itemDoubleClicked, [this] {
        if (!pnOptionen->isVisible() && !Fmm->Messages().SelectedItems().empty())
            OptionenUmschalten();
    });
    ConnectGuarded(vtvData, &QTreeWidget::itemSelectionChanged, [this] { auswahlGeaendert(); });
    // Switching one box on switches the other off. The toggled signal this causes carries false
    // and therefore goes no further. Both boxes may be off, which pdfVerschluesseln reports as
    // tsGrayed.
    connect(cbAlle, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbKeine->setChecked(false);
        lbHinweis1->setVisible(an);
        lbHinweis2->setVisible(an);
    });
    connect(cbKeine, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbAlle->setChecked(false);
    });
    // Nothing can be printed before the run is loaded.
    lbAnzahl->clear();
    for (QPushButton* b : {nbAlleDrucken, nbProbedruck, nbOptionen, nbAuswahlDrucken})
        b->setEnabled(false);
    resize(900, 500);
}

// Covers a window destroyed without FormClose. The tree is still there at this point, since Qt
// deletes the child widgets later, in the base class destructor.
TfmMassMessenger::~TfmMassMessenger() { spaltenbreitenSpeichern(); }

// The list number is part of the key, so each base list keeps its own column widths: list 12 gives
// "fmMassMessenger~12". The number must therefore be set before FormShow asks for the state.
QString TfmMassMessenger::GetFormStateKey()
{
    return QStringLiteral("fmMassMessenger~") + QString::number(Fmm ? Fmm->Basis_ListenID : 0);
}

void TfmMassMessenger::spaltenbreitenLesen() { SpaltenbreitenLesen(FormState(), vtvData); }

void TfmMassMessenger::spaltenbreitenSpeichern()
{
    // Before loading, the widths may still be those of a window that was never shown, and saving
    // them would overwrite the user's.
    if (FGeladen)
        SpaltenbreitenSpeichern(FormState(), vtvData);
}

// Sets the stored widths on the list. An empty or short buffer puts the stream into an error
// status and leaves the list as it is. A stored width of 0 is passed over, so no column vanishes
// through it.
void SpaltenbreitenLesen(TFormState* zustand, QTreeWidget* liste)
{
    if (!zustand)
        return;
    QDataStream in(zustand->GetCustomInfo().data());
    QList<qint32> breiten;
    in >> breiten;
    // Widths of another set of columns (the kind's columns changed) are not taken.
    if (in.status() != QDataStream::Ok || breiten.size() != liste->columnCount())
        return;
    for (int i = 0; i < breiten.size(); ++i)
        if (breiten[i] > 0)
            liste->setColumnWidth(i, breiten[i]);
}

// The counterpart of SpaltenbreitenLesen: the same element type and the same default stream
// settings, so a change here needs the same change there. The number of widths is stored with the
// list and serves the reader for its check. The whole buffer is replaced.
void SpaltenbreitenSpeichern(TFormState* zustand, QTreeWidget* liste)
{
    if (!zustand)
        return;
    QList<qint32> breiten;
    for (int i = 0; i < liste->columnCount(); ++i)
        breiten << liste->columnWidth(i);
    QByteArray d;
    QDataStream out(&d, QIODevice::WriteOnly);
    out << breiten;
    zustand->GetCustomInfo().buffer() = d;
}

// Gives the target of a message as shown in the column "An" and used for sorting by it. For paper
// it joins the effective printer and both trays: printer "Laser1" with first tray "Fach 2" and no
// second gives "Laser1 Fach 2", the blank at the end being trimmed.
QString TfmMassMessenger::anText(TMassMessage* m)
{
    switch (artVon(m)) {
    case dmFax: return m->Empfaenger_Fax;
    case dmEMail: return m->Empfaenger_EMail;
    case dmDatei: return QFileInfo(m->Dateiname_Eff()).fileName();
    default:
        return QStringList {m->FormularDruckerEff(), m->Schacht_ErsteSeite, m->Schacht_Folgeseite}.join(QLatin1Char(' ')).trimmed();
    }
}

// May be called before or after loading. The buttons are set at once, and the value is kept
// because Laden, ListeAktualisieren and AuswahlAnzeigen enable buttons again later and must
// respect it.
void TfmMassMessenger::SetPrevOnlyMode(bool value)
{
    FPrevOnlyMode = value;
    nbAlleDrucken->setEnabled(!value && FGeladen && Fmm->Messages().Count() > 0);
    miAlleDrucken->setEnabled(!value);
    nbAuswahlDrucken->setEnabled(!value && FGeladen);
}

// Needs the base list and, if there is one, the data provider to be set already. The kind's
// columns come first, as stored widths are taken only when their number equals the number of
// columns. The data are loaded last, by an event.
void TfmMassMessenger::FormShow()
{
    TMassMessageDataProvider* p = Fmm->DataProvider();
    setWindowTitle(QStringLiteral("Massenversand ") + (p ? p->GetFormCaption() : QString()));
    cbAlle->setVisible(mandantHatPDFPasswort());
    if (p) {
        const TMassMessageCustomOptionsClass& k = p->GetCustomOptionsClass();
        QStringList koepfe;
        // The six fixed titles are read back from the header and the kind's are added behind them.
        // Starting from the fixed ones alone keeps a second showing from adding the kind's titles
        // twice.
        for (int i = 0; i < spErsteEigene; ++i)
            koepfe << vtvData->headerItem()->text(i);
        for (int i = 0; i < k.GetCount(); ++i)
            koepfe << k.GetHeaderText(i);
        vtvData->setHeaderLabels(koepfe);
        for (int i = 0; i < k.GetCount(); ++i) {
            // The sign of the width carries the alignment of the title: 80 means 80 pixels and the
            // usual alignment, -80 means 80 pixels and a title on the right.
            vtvData->setColumnWidth(spErsteEigene + i, std::abs(k.GetHeaderWidth(i)));
            if (k.GetHeaderWidth(i) < 0)
                vtvData->headerItem()->setTextAlignment(spErsteEigene + i, Qt::AlignRight);
        }
        // The frame is made once and kept when the window is shown again. A kind without options
        // gives no frame, so each later use tests the pointer.
        if (!FfrmCustomOptions) {
            FfrmCustomOptions = k.CreateFrame(pnCustomOptions);
            if (FfrmCustomOptions) {
                pnCustomOptions->layout()->addWidget(FfrmCustomOptions);
                // A change the kind wants seen at once: its options stored, the list shown again.
                FfrmCustomOptions->OnNotifyMM = [this](TfrmMassMessengerCustomOptionsFrame* frame) {
                    // AuswahlAnzeigen refreshes the frame with the counter raised. A notice the
                    // frame sends during that is not a change by the user and must not be written
                    // back to the messages.
                    if (fAntirekurs > 0)
                        return;
                    frame->Restore(Fmm.get());
                    ListeAktualisieren();
                };
            }
        }
        if (p->OnUpdateForm)
            p->OnUpdateForm(this);
    }
    // The caller has set the base list now: the state of this kind of run.
    InitFormState();
    spaltenbreitenLesen();
    TFormBaseDetail::FormShow();
    // The event is handled after control returns to the event loop, so showing the window does not
    // wait for the data. Qt takes ownership of the event and deletes it.
    QCoreApplication::postEvent(this, new TMassMessengerEvent);
}

void TfmMassMessenger::customEvent(QEvent* e)
{
    if (dynamic_cast<TMassMessengerEvent*>(e)) {
        TApplication::Instance().Guard(this, [this] { Laden(); });
        return;
    }
    TFormBaseDetail::customEvent(e);
}

// Runs once; a second showing posts the event again and ends at the first test. FGeladen is set
// only after LoadData returns, so if that throws, printing, storing and the question on closing
// stay off.
void TfmMassMessenger::Laden()
{
    if (FGeladen)
        return;
    Fmm->LoadData();
    FGeladen = true;
    // Kept to tell on closing whether the run became completely done in this window or already
    // was. An empty run counts as done, since 0 equals 0.
    FOrigAlleErledigt = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
    // The PDF boxes start from the list's e-mail medium.
    if (TAusgabe* mail = Fmm->AusgabeMgr().GetL2Ausgabe(Fmm->Basis_ListenID, dmEMail)) {
        // A list without a clear setting leaves both boxes off. The setting to encrypt is taken
        // only when there is a password in the master data, for otherwise FormShow has hidden the
        // box.
        if (mail->fPDF_Verschluesseln == tsUnchecked)
            cbKeine->setChecked(true);
        else if (mail->fPDF_Verschluesseln == tsChecked && mandantHatPDFPasswort())
            cbAlle->setChecked(true);
    }
    ListeAktualisieren();
    nbProbedruck->setEnabled(true);
    nbOptionen->setEnabled(true);
    nbAuswahlDrucken->setEnabled(!FPrevOnlyMode);
    // If no message came in selected, the first row is taken. The selection signal then runs
    // auswahlGeaendert, which marks the message and fills the controls.
    if (vtvData->selectedItems().isEmpty() && vtvData->topLevelItemCount() > 0) {
        vtvData->setCurrentItem(vtvData->topLevelItem(0));
        vtvData->topLevelItem(0)->setSelected(true);
    }
    vtvData->setFocus(Qt::OtherFocusReason);
}

// Fills one row from the message at the same place in fAnzeige. ListeAktualisieren must have
// brought both to the same length and order first. Rows are reused for other messages, so values
// must not be assumed to be empty beforehand.
void TfmMassMessenger::zeileFuellen(int zeile)
{
    TMassMessage* m = fAnzeige[size_t(zeile)];
    QTreeWidgetItem* it = vtvData->topLevelItem(zeile);
    // Shows the done mark and the number of outputs: done and printed twice gives "ja 2", printed
    // twice but open again gives " 2".
    it->setText(spErledigt, (m->Erledigt ? QStringLiteral("ja") : QString())
                                + (m->DruckAnzahl > 0 ? QStringLiteral(" %1").arg(m->DruckAnzahl) : QString()));
    // The three texts go in with a single arg call. A percent sign with a digit in the user's name
    // is then not taken for the next placeholder.
    if (m->DruckAnzahl > 0)
        it->setToolTip(spErledigt, QStringLiteral("%1 mal ausgegeben:\nLetzte Ausgabe von %2 am %3 um %4")
                                       .arg(m->DruckAnzahl)
                                       .arg(m->DruckBenutzer, m->DruckDatumZeit.ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                            m->DruckDatumZeit.ToTime().toString(QStringLiteral("hh:mm:ss"))));
    TAusgabe* a = m->Ausgabe();
    const TDruckmedium art = a ? a->LDruckmedium_Nr() : dmDrucker;
    it->setText(spArt, DruckmediumText(art, a ? TDruckdateiformat(a->fDruckDateiFormat) : dfPDF));
    it->setText(spAn, anText(m));
    QString formular;
    if (TFormular* f = m->Formular())
        formular = (f->LHerkunft_Nr() == fhGlobal ? QStringLiteral("glb. ") : f->LHerkunft_Nr() == fhSpezifisch ? QStringLiteral("spz. ") : QString())
            + f->LVariante().trimmed();
    it->setText(spFormular, formular);
    // The recipient is split at the first blank: "10001 Stadt Nord" gives the account "10001" and
    // the name "Stadt Nord". Without a blank the whole text goes into the account column and the
    // name stays empty.
    const qsizetype blank = m->Empfaenger.indexOf(QLatin1Char(' '));
    it->setText(spKtonr, blank < 0 ? m->Empfaenger : m->Empfaenger.left(blank));
    it->setText(spEmpfaenger, blank < 0 ? QString() : m->Empfaenger.mid(blank + 1));
    if (TMassMessageCustomOptions* o = m->CustomOptions())
        for (int i = spErsteEigene; i < vtvData->columnCount(); ++i)
            it->setText(i, o->GetValue(i - spErsteEigene));
    // Additional recipients are grey. The empty brush in the other case is needed because the row
    // may have belonged to an additional recipient before.
    for (int i = 0; i < vtvData->columnCount(); ++i)
        it->setBackground(i, m->ZusaetzlicherEmpfaenger ? QBrush(QColor(192, 192, 192)) : QBrush());
}

// Brings the rows in line with the messages after any change. It sorts fAnzeige, a list of
// pointers of its own, so the order of the messages in the run is untouched. Selection is taken
// from the messages, not from the rows, and so follows a message to its new place.
void TfmMassMessenger::ListeAktualisieren()
{
    // setSelected sends a selection signal for a row at a time. Without the lock auswahlGeaendert
    // would write the half-restored selection back into the messages and lose the rest.
    ++fSperreAuswahl;
    const int n = Fmm->Messages().Count();
    fAnzeige = Fmm->Messages().Alle();
    // A negative column means unsorted, in the order of the run. With the stable sort, messages
    // that compare equal keep the order they have there.
    if (fSortSpalte >= 0)
        std::stable_sort(fAnzeige.begin(), fAnzeige.end(),
                         [this](TMassMessage* a, TMassMessage* b) { return vergleiche(a, b) < 0; });
    // Only the difference in number is removed or added; the remaining rows are refilled.
    // takeTopLevelItem passes the ownership to the caller, hence the delete.
    while (vtvData->topLevelItemCount() > n)
        delete vtvData->takeTopLevelItem(vtvData->topLevelItemCount() - 1);
    while (vtvData->topLevelItemCount() < n)
        vtvData->addTopLevelItem(new QTreeWidgetItem);
    for (int i = 0; i < n; ++i) {
        zeileFuellen(i);
        vtvData->topLevelItem(i)->setSelected(fAnzeige[size_t(i)]->Selected);
    }
    --fSperreAuswahl;
    const bool alleErledigt = n > 0 && Fmm->Messages().CountErledigt() == n;
    nbAlleDrucken->setText(alleErledigt ? QStringLiteral("&OK") : QStringLiteral("&Alle drucken"));
    nbAlleDrucken->setEnabled(n > 0 && !FPrevOnlyMode);
    lbAnzahl->setText(QString::number(Fmm->Messages().SelectedItems().size()));
    // The controls show the messages as they are now, so that storing them changes nothing else.
    AuswahlAnzeigen();
}

// Carries a selection made in the list over to the messages. The flags must be set first, because
// UpdateSelectedItemsList builds from them the list that the counter and AuswahlAnzeigen read.
void TfmMassMessenger::auswahlGeaendert()
{
    if (fSperreAuswahl > 0)
        return;
    for (int i = 0; i < vtvData->topLevelItemCount() && size_t(i) < fAnzeige.size(); ++i)
        fAnzeige[size_t(i)]->Selected = vtvData->topLevelItem(i)->isSelected();
    Fmm->Messages().UpdateSelectedItemsList();
    lbAnzahl->setText(QString::number(Fmm->Messages().SelectedItems().size()));
    AuswahlAnzeigen();
}

// Gives a negative number when a comes before b, positive when after, and 0 for equal. Swapping a
// and b must turn the sign, or std::stable_sort has no consistent order to work with; a new case
// has to keep to that.
int TfmMassMessenger::vergleiche(TMassMessage* a, TMassMessage* b) const
{
    const auto code = [](TMassMessage* m) {
        TAusgabemedium* x = m->Ausgabemedium();
        return x ? x->fCode : 0;
    };
    const auto ktonr = [](TMassMessage* a, TMassMessage* b) { return QString::localeAwareCompare(a->Empfaenger, b->Empfaenger); };
    // The common order for ties: open messages before done ones, then the higher medium code
    // first, then the account. With codes 1 for a and 3 for b the difference is 2, so a comes
    // after b.
    const auto erledigt = [&](TMassMessage* a, TMassMessage* b) {
        if (a->Erledigt != b->Erledigt)
            return a->Erledigt ? 1 : -1;
        if (const int d = code(b) - code(a))
            return d;
        return ktonr(a, b);
    };
    const int richtung = fAbsteigend ? -1 : 1;
    switch (fSortSpalte) {
    case spErledigt:
        // Only the done state turns with the direction; ties keep their order.
        if (a->Erledigt != b->Erledigt)
            return richtung * (a->Erledigt ? 1 : -1);
        return erledigt(a, b);
    // The direction turns the media only. Within one medium the open messages stay on top, whether
    // the column is sorted up or down.
    case spArt:
        if (const int d = code(b) - code(a))
            return richtung * d;
        return erledigt(a, b);
    // Addresses are compared within one medium, so fax numbers and e-mail addresses do not mix.
    // Here both the medium and the text follow the direction.
    case spAn: {
        if (const int d = code(b) - code(a))
            return richtung * d;
        return richtung * QString::localeAwareCompare(anText(a), anText(b));
    }
    case spFormular: {
        TFormular* fa = a->Formular();
        TFormular* fb = b->Formular();
        return richtung * QString::localeAwareCompare(fa ? fa->LVariante().trimmed() : QString(), fb ? fb->LVariante().trimmed() : QString());
    }
    case spKtonr: return richtung * ktonr(a, b);
    // Sorts by company, number and contact person, not by the text shown. The tilde separates the
    // parts; a message without an address has an empty first part and no number.
    case spEmpfaenger: {
        const auto text = [](TMassMessage* m) {
            QString t = (m->Adresse() ? m->Adresse()->FirmenName().trimmed() + QLatin1Char('~') + m->Adresse()->LNummer().trimmed() : QString());
            if (TAnsprechpartner* p = m->Ansprechpartner())
                t += QLatin1Char('~') + p->LNachname().trimmed() + QLatin1Char('~') + p->LVorname().trimmed();
            return t;
        };
        return richtung * QString::localeAwareCompare(text(a), text(b));
    }
    // The kind compares its own columns by its own numbering, so tree column 7 is passed as 1.
    // When it finds no difference, or there is no provider, the common order decides.
    default: {
        TMassMessageDataProvider* p = Fmm->DataProvider();
        const int d = p ? p->GetCustomOptionsClass().CompareForSort(a, b, fSortSpalte - spErsteEigene) : 0;
        return d != 0 ? richtung * d : erledigt(a, b);
    }
    }
}

void TfmMassMessenger::SpalteGeklickt(int spalte)
{
    KopfSortierungKlick(vtvData->header(), spalte, fSortSpalte, fAbsteigend);
    ListeAktualisieren();
}

void TfmMassMessenger::OptionenUmschalten()
{
    // The button is set from the panel because a double click opens the panel too. The panel takes
    // height from the list, so the current row is scrolled back into view.
    pnOptionen->setVisible(!pnOptionen->isVisible());
    nbOptionen->setChecked(pnOptionen->isVisible());
    if (QTreeWidgetItem* it = vtvData->currentItem())
        vtvData->scrollToItem(it);
}

// Shows the selection in the controls, with the first message as the pattern. It also sets the
// fDiverse flags that AuswahlSpeichern relies on, so it must run after each change of selection
// and before anything is stored. While fAntirekurs is raised it does nothing.
void TfmMassMessenger::AuswahlAnzeigen()
{
    if (fAntirekurs > 0)
        return;
    ++fAntirekurs;
    const TSelectedMassMessageList& auswahl = Fmm->Messages().SelectedItems();
    nbAuswahlDrucken->setEnabled(!auswahl.empty() && !FPrevOnlyMode && FGeladen);
    if (auswahl.empty()) {
        nxAlleOptionen->setCurrentIndex(1);
        if (FfrmCustomOptions)
            FfrmCustomOptions->Refresh(Fmm.get());
        --fAntirekurs;
        return;
    }
    nxAlleOptionen->setCurrentIndex(0);
    TMassMessage* erste = auswahl.front();
    const TDruckmedium art = artVon(erste);
    bool gemischt = false, erledigtVerschieden = false, separatVerschieden = false, faxVerschieden = false,
         mailVerschieden = false;
    fDiverseMedium = fDiverseDrucker = fDiverseSchacht1 = fDiverseSchacht2 = fDiverseDateinamen = false;
    // Comparing each message with the first is enough: if none differs from it, all are equal. One
    // deviation sets the flag for the rest of the loop, and a selection of one never differs.
    for (TMassMessage* m : auswahl) {
        gemischt = gemischt || artVon(m) != art;
        erledigtVerschieden = erledigtVerschieden || m->Erledigt != erste->Erledigt;
        separatVerschieden = separatVerschieden || m->SeparaterDruckjob != erste->SeparaterDruckjob;
        fDiverseMedium = fDiverseMedium || m->Ausgabemedium_ID() != erste->Ausgabemedium_ID();
        fDiverseDrucker = fDiverseDrucker || m->FormularDrucker != erste->FormularDrucker;
        fDiverseSchacht1 = fDiverseSchacht1 || m->Schacht_ErsteSeite != erste->Schacht_ErsteSeite;
        fDiverseSchacht2 = fDiverseSchacht2 || m->Schacht_Folgeseite != erste->Schacht_Folgeseite;
        fDiverseDateinamen = fDiverseDateinamen || m->Dateiname != erste->Dateiname;
        faxVerschieden = faxVerschieden || m->Empfaenger_Fax != erste->Empfaenger_Fax;
        mailVerschieden = mailVerschieden || m->Empfaenger_EMail != erste->Empfaenger_EMail;
    }
    fDiverseFormular = fDiverseSprache = false;
    bool apVerschieden = false;
    for (TMassMessage* m : auswahl) {
        fDiverseFormular = fDiverseFormular || m->Formular_ID() != erste->Formular_ID();
        fDiverseSprache = fDiverseSprache || m->Sprache_Sprache != erste->Sprache_Sprache;
        const int32_t ap = m->Ansprechpartner() ? m->Ansprechpartner()->fID : 0;
        apVerschieden = apVerschieden || ap != (erste->Ansprechpartner() ? erste->Ansprechpartner()->fID : 0);
    }
    TFormular* form = erste->Formular();
    // With differing forms the number stays empty and the label says "Diverse". FormularGeaendert
    // takes an empty number as no change, so this state cannot be stored by accident.
    edFormular->setText(fDiverseFormular || !form ? QString() : QString::number(form->fCode));
    lbFormular->setText(fDiverseFormular ? kDiverse
                                         : form ? (form->LHerkunft_Nr() == fhGlobal ? QStringLiteral("glb. ")
                                                   : form->LHerkunft_Nr() == fhSpezifisch ? QStringLiteral("spz. ") : QString())
                                                 + form->LVariante().trimmed()
                                                : QString());
    const QString sprache = erste->Sprache_Sprache.isEmpty() ? QStringLiteral("D") : erste->Sprache_Sprache;
    edSprache->setText(fDiverseSprache ? QString() : sprache);
    QString spracheName;
    if (!fDiverseSprache) {
        TBaseSprache sp;
        sp.GetPB()->SetStatusFilter({4, 9});
        sp.SetKeySprache(sprache);
        // The name is looked up for display only. A language that is not found leaves the label
        // empty instead of raising an error, unlike in SpracheGeaendert.
        sp.GetPB()->Get(5);
        if (sp.GetPB()->status() == 0)
            spracheName = sp.LBezeichnung().trimmed();
    }
    lbSprache->setText(fDiverseSprache ? kDiverse : spracheName);
    // Contact persons belong to their address: a selection of several always shows "Diverse".
    const bool apDivers = auswahl.size() > 1 || apVerschieden;
    TAnsprechpartner* ap = erste->Ansprechpartner();
    edAnsprechpartner->setEnabled(!apDivers);
    // The text has the form department/code, for example "2/15", which AnsprechpartnerGeaendert
    // and ansprechpartnerWaehlen take apart again at the slash.
    edAnsprechpartner->setText(apDivers ? kDiverse
                                        : ap ? QStringLiteral("%1/%2").arg(ap->fAbteilung_Code).arg(ap->fCode) : QString());
    lbAnsprechpartner->setText(apDivers ? kDiverse : ap ? ap->Bezeichnung().trimmed() : QString());
    // Mixed media are tested first, as art is merely the medium of the first message. The numbers
    // are the pages in the order the constructor added them.
    const int seite = gemischt ? 4 : art == dmFax ? 1 : art == dmEMail ? 2 : art == dmDatei ? 3 : 0;
    nxMedium->setCurrentIndex(seite);
    // Half-checked stands for "leave each message as it is": AuswahlSpeichern passes over the box
    // in this state until the user clicks it.
    cbErledigt->setTristate(erledigtVerschieden);
    cbErledigt->setCheckState(erledigtVerschieden ? Qt::PartiallyChecked : erste->Erledigt ? Qt::Checked : Qt::Unchecked);
    TAusgabemedium* medium = erste->Ausgabemedium();
    edAusgabemedium->setText(fDiverseMedium ? QString() : medium ? QString::number(medium->fCode) : QString());
    lbAusgabemedium->setText(fDiverseMedium ? kDiverse : medium ? medium->LBezeichnung().trimmed() : QString());
    // A field with differing numbers is locked, and AuswahlSpeichern looks at just this lock.
    // Enabling it elsewhere would write "Diverse" into the messages as a fax number. The e-mail
    // address works the same way.
    edFax->setText(faxVerschieden ? kDiverse : erste->Empfaenger_Fax);
    edFax->setEnabled(!faxVerschieden);
    edEMail->setText(mailVerschieden ? kDiverse : erste->Empfaenger_EMail);
    edEMail->setEnabled(!mailVerschieden);
    edDateiname->setText(fDiverseDateinamen ? kDiverse : erste->Dateiname);
    druckerAnzeigen(erste);
    // A fax or an e-mail or a file is a job of its own anyway.
    const bool nurPapier = !gemischt && (art == dmDrucker);
    const bool papierOderFax = !gemischt && (art == dmDrucker || art == dmFax);
    cbSeparaterDruckjob->setEnabled(papierOderFax || (gemischt && nurPapier));
    // For e-mail, file and mixed selections the box is half-checked and locked, so the value each
    // message holds survives the next storing.
    cbSeparaterDruckjob->setTristate(separatVerschieden || !papierOderFax);
    cbSeparaterDruckjob->setCheckState(separatVerschieden || !papierOderFax ? Qt::PartiallyChecked
                                                                             : erste->SeparaterDruckjob ? Qt::Checked : Qt::Unchecked);
    QString eff;
    if (fDiverseDateinamen) {
        eff = kDiverse;
    } else {
        // With several messages the name of the first one serves as an example, since the
        // effective name may come out differently for each even when the entered name is the same.
        eff = erste->Dateiname_Eff();
        if (auswahl.size() > 1)
            eff = QStringLiteral("Bsp.: ") + eff;
    }
    lbDateinameEff->setText(eff);
    lbDateinameEff->setToolTip(eff);
    if (FfrmCustomOptions)
        FfrmCustomOptions->Refresh(Fmm.get());
    // What was just shown is not an input. Leaving a field without typing then finds it unmodified
    // and starts no handler.
    for (QLineEdit* e : {edFormular, edSprache, edAnsprechpartner, edAusgabemedium, edFax, edEMail, edDateiname})
        e->setModified(false);
    --fAntirekurs;
}

// Part of AuswahlAnzeigen, which must have set the fDiverse flags before. With differing printers
// the trays are locked as well, because a tray has a meaning only together with its printer.
void TfmMassMessenger::druckerAnzeigen(TMassMessage* erste)
{
    if (fDiverseDrucker) {
        for (TMkSpeedEdit* e : {edDrucker, edSchacht1, edSchacht2}) {
            e->setText(kDiverse);
            e->setEnabled(false);
        }
        nbDruckerLoeschen->setVisible(false);
        return;
    }
    edDrucker->setText(erste->FormularDrucker);
    edSchacht1->setText(fDiverseSchacht1 ? kDiverse : erste->Schacht_ErsteSeite);
    edSchacht2->setText(fDiverseSchacht2 ? kDiverse : erste->Schacht_Folgeseite);
    // A tray that differs in the selection is left out of the editor: a new printer does not
    // empty it and the first page's tray is not copied into it.
    fDruckerMgr->edSchacht[1] = fDiverseSchacht1 ? nullptr : edSchacht1;
    fDruckerMgr->edSchacht[2] = fDiverseSchacht2 ? nullptr : edSchacht2;
    // The texts and the tray pointers must be in place before DruckerInit. Trays that differ are
    // locked after it, so that this lock has the last word.
    fDruckerMgr->DruckerInit();
    if (fDiverseSchacht1)
        edSchacht1->setEnabled(false);
    if (fDiverseSchacht2)
        edSchacht2->setEnabled(false);
}

// Writes the controls into all selected messages. The controls must still show this selection,
// otherwise values of one message would land in another. Values that differ are left out, and an
// address goes only to messages of its medium: in a mixed selection with one common fax number,
// the e-mail messages do not receive it.
void TfmMassMessenger::AuswahlSpeichern()
{
    for (TMassMessage* m : Fmm->Messages().SelectedItems()) {
        if (cbErledigt->checkState() != Qt::PartiallyChecked)
            m->Erledigt = cbErledigt->isChecked();
        const TDruckmedium art = artVon(m);
        if (edFax->isEnabled() && art == dmFax)
            m->Empfaenger_Fax = edFax->text().trimmed();
        if (edEMail->isEnabled() && art == dmEMail)
            m->Empfaenger_EMail = edEMail->text().trimmed();
        if (!fDiverseDateinamen && art == dmDatei && edDateiname->text() != kDiverse)
            m->Dateiname = edDateiname->text().trimmed();
        // The trays are stored only together with a common printer. With one printer and different
        // first trays, printer and second tray are stored and each message keeps its first tray.
        if (!fDiverseDrucker) {
            m->FormularDrucker = edDrucker->text().trimmed();
            if (!fDiverseSchacht1)
                m->Schacht_ErsteSeite = edSchacht1->text().trimmed();
            if (!fDiverseSchacht2)
                m->Schacht_Folgeseite = edSchacht2->text().trimmed();
        }
        if (cbSeparaterDruckjob->isEnabled() && cbSeparaterDruckjob->checkState() != Qt::PartiallyChecked)
            m->SeparaterDruckjob = cbSeparaterDruckjob->isChecked();
    }
    if (FfrmCustomOptions)
        FfrmCustomOptions->Restore(Fmm.get());
}

// The common way for a changed control to reach the messages. The counter is raised so that a
// notice from the options frame does not start a second pass, and lowered before the refresh,
// because AuswahlAnzeigen would otherwise return at once.
void TfmMassMessenger::Uebernehmen()
{
    if (fAntirekurs > 0)
        return;
    ++fAntirekurs;
    AuswahlSpeichern();
    --fAntirekurs;
    ListeAktualisieren();
    AuswahlAnzeigen();
}

void TfmMassMessenger::nachschlagenEinrichten()
{
    StammAuswahlTaste(edFormular, [this] { formularWaehlen(); });
    StammAuswahlTaste(edAusgabemedium, [this] { mediumWaehlen(); });
    StammAuswahlTaste(edSprache, [this] { spracheWaehlen(); });
    StammAuswahlTaste(edAnsprechpartner, [this] { ansprechpartnerWaehlen(); });
}

// Offers the forms for the selection and applies the chosen one to all selected messages through
// FormularGeaendert.
void TfmMassMessenger::formularWaehlen()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    if (!edFormular->isEnabled() || auswahl.empty())
        return;
    // The forms of the first selected message's list, in its form's language or without one.
    const TFormular* aktuell = auswahl.front()->Formular();
    // Without a form on the first message the base list of the run decides which forms are
    // offered.
    const int16_t liste = aktuell ? aktuell->fListen_ID : int16_t(Fmm->Basis_ListenID);
    const bool ohneSprache = aktuell && aktuell->fSprache_ID == 0;
    const int32_t getippt = edFormular->text().trimmed().toInt();
    const std::unique_ptr<TFormular> form = TfmFormularB::Waehlen(
        liste, aktuell, QRect(edFormular->mapToGlobal(QPoint(0, 0)), edFormular->size()), ohneSprache, [&](TfmFormularB& b) {
            // The list opens at the typed code within category, language, list and origin of the
            // present form. Without a present form these parts of the key are unknown, so no start
            // position is given.
            if (!aktuell)
                return;
            if (!ohneSprache)
                b.SetfuerSprache(aktuell->fSprache_ID);
            int8_t k = 0;
            TKeyBuffer key {};
            TBaseFormular::MakeKeyCode(k, key, aktuell->LKategorie_Nr(), aktuell->fSprache_ID, aktuell->fListen_ID,
                                       getippt, aktuell->LHerkunft_Nr());
            b.SetKeyNo(k);
            b.SetKeyBuffer(key);
        });
    // On cancel the controls are filled again, so a number typed before the list was opened does
    // not stay behind unchecked.
    if (!form) {
        AuswahlAnzeigen();
        return;
    }
    // The list may have changed forms the run holds.
    Fmm->AusgabeMgr().ReCacheDruckFormulare();
    // Setting the text by program sends no editingFinished, so the handler has to be called
    // directly. The other selections do the same.
    edFormular->setText(QString::number(form->fCode));
    FormularGeaendert();
    ListeAktualisieren();
}

void TfmMassMessenger::mediumWaehlen()
{
    if (!edAusgabemedium->isEnabled())
        return;
    // A negative code means cancelled; the field then keeps its text and nothing is stored.
    const int32_t code = AusgabemediumWaehlen(edAusgabemedium);
    if (code < 0)
        return;
    edAusgabemedium->setText(QString::number(code));
    MediumGeaendert();
}

void TfmMassMessenger::spracheWaehlen()
{
    if (!edSprache->isEnabled())
        return;
    std::unique_ptr<TfmSpracheB> b(TFormBaseBrowse::CreateAsSelect<TfmSpracheB>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseSprache::MakeKeySprache(k, key, edSprache->text().trimmed().toUpper());
    const std::unique_ptr<TRecord> wahl = StammListeWaehlen(b.get(), edSprache, k, key);
    auto* sp = dynamic_cast<TBaseSprache*>(wahl.get());
    if (!sp)
        return;
    edSprache->setText(sp->LSprache().trimmed());
    SpracheGeaendert();
}

// Opens the contact persons at the entry in the field. "2/15" starts at department 2 and code 15;
// without a slash both are 0. An address is required, as its ID is the first part of the key.
void TfmMassMessenger::ansprechpartnerWaehlen()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    // The contact persons of the first selected message's address.
    if (!edAnsprechpartner->isEnabled() || auswahl.empty() || !auswahl.front()->Adresse())
        return;
    const TBaseAdresse* adresse = auswahl.front()->Adresse();
    std::unique_ptr<TfmAnsprechpartnerB> b(TFormBaseBrowse::CreateAsSelect<TfmAnsprechpartnerB>(nullptr, bsSelect));
    b->SetfuerAdresse(adresse);
    const QString text = edAnsprechpartner->text().trimmed();
    const qsizetype strich = text.indexOf(QLatin1Char('/'));
    int8_t k = 0;
    TKeyBuffer key {};
    TBaseAnsprechpartner::MakeKeyAbteilung(k, key, adresse->fID, strich < 0 ? 0 : text.left(strich).trimmed().toInt(),
                                           strich < 0 ? 0 : text.mid(strich + 1).trimmed().toInt());
    const std::unique_ptr<TRecord> wahl = StammListeWaehlen(b.get(), edAnsprechpartner, k, key);
    auto* ap = dynamic_cast<TBaseAnsprechpartner*>(wahl.get());
    if (!ap)
        return;
    edAnsprechpartner->setText(QStringLiteral("%1/%2").arg(ap->fAbteilung_Code).arg(ap->fCode));
    AnsprechpartnerGeaendert();
}

// Works for exactly one message, because a chosen file name is a single target. The result goes
// through the field and Uebernehmen, and AuswahlSpeichern takes it only if the medium of the
// message is a file.
void TfmMassMessenger::dateiWaehlen()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    if (auswahl.size() != 1)
        throw EValidationViolation(QStringLiteral("Zum auswählen einer Zieldatei muss genau ein Datensatz markiert sein!"));
    TMassMessage* m = auswahl.front();
    static const QStringList filter = {QStringLiteral("ZDA-Datei|*.zda|Alle|*.*"), QStringLiteral("Text-Datei|*.txt|Alle|*.*"),
                                       QStringLiteral("PDF-Datei|*.pdf|Alle|*.*"), QStringLiteral("HTML-Datei|*.html|Alle|*.*"),
                                       QStringLiteral("XML-Datei|*.XML|Alle|*.*")};
    // The format of the output is the index into the filter list, so the entries must stay in the
    // order of that enumeration. An index outside the list falls back to the PDF entry.
    const int format = m->Ausgabe() ? int(m->Ausgabe()->fDruckDateiFormat) : int(dfPDF);
    TFileDialogRequest wahl;
    wahl.save = true;
    wahl.filter = filter.value(format, filter[dfPDF]);
    const QFileInfo eff(m->Dateiname_Eff());
    wahl.initialDir = eff.absolutePath();
    wahl.fileName = eff.filePath();
    if (!UiServices().FileDialog(wahl))
        return;
    QString name = wahl.fileName;
    // A name without a suffix gets one: "Brief" becomes "Brief.pdf", while "Brief.txt" stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    edDateiname->setText(name);
    Uebernehmen();
}

// Checks the typed medium, stores the other controls and then gives the medium to the selected
// messages. An unknown code changes no message: the old value is shown again before the error is
// raised.
void TfmMassMessenger::MediumGeaendert()
{
    if (fAntirekurs > 0)
        return;
    // An empty medium is the first one.
    const int32_t code = edAusgabemedium->text().trimmed().isEmpty() ? 1 : edAusgabemedium->text().trimmed().toInt();
    TAusgabemedium medium;
    medium.GetPB()->SetStatusFilter({4, 9});
    medium.SetKeyCode(code);
    medium.GetPB()->Get(5);
    if (medium.GetPB()->status() != 0) {
        AuswahlAnzeigen();
        throw EValidationViolation(QStringLiteral("Ein Ausgabemedium mit dem Code %1 gibt es nicht.").arg(code));
    }
    ++fAntirekurs;
    // Must come before the new medium is set. AuswahlSpeichern decides by the medium of a message
    // which address field it takes, so after the change a fax number just typed would no longer be
    // stored.
    AuswahlSpeichern();
    // Only messages that really change are reset to the defaults of the new medium. If the
    // selection has media 1 and 2 and the user enters 2, the second message keeps its manual
    // settings.
    for (TMassMessage* m : Fmm->Messages().SelectedItems())
        if (m->Ausgabemedium_ID() != medium.fID) {
            m->SetAusgabemedium(&medium);
            m->ResetToDefault(false, false);
        }
    --fAntirekurs;
    ListeAktualisieren();
    AuswahlAnzeigen();
}

// Looks the typed code up at the first selected message and gives the form found to all selected
// ones. An empty number is no request to remove the form; it just shows the present state again.
void TfmMassMessenger::FormularGeaendert()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    if (auswahl.empty() || edFormular->text().trimmed().isEmpty()) {
        AuswahlAnzeigen();
        return;
    }
    const int32_t code = edFormular->text().trimmed().toInt();
    TFormular* form = auswahl.front()->FormularCodeToFormular(code);
    if (!form) {
        AuswahlAnzeigen();
        throw EValidationViolation(QStringLiteral("Ein Formular mit dem Code %1 gibt es für diese Liste nicht.").arg(code));
    }
    // Differing forms have no common predecessor, so 0 is used and the printer of the new form is
    // considered even if one of the messages had that form already.
    const int32_t vorher = fDiverseFormular ? 0 : auswahl.front()->Formular_ID();
    ++fAntirekurs;
    AuswahlSpeichern();
    for (TMassMessage* m : auswahl)
        m->SetFormular(form);
    --fAntirekurs;
    // Comes after AuswahlSpeichern, which has just stored the old printer from the controls; in
    // the other order it would overwrite the printer of the form.
    if (form->fID != vorher)
        formularDruckerUebernehmen(form);
    ListeAktualisieren();
}

// Passes the printer and trays of a new form on to the selection, which must not be empty. The
// printer field still shows the old state here and is compared with it. Nothing happens when the
// form names no printer, when the field is empty, or when all three values agree already.
void TfmMassMessenger::formularDruckerUebernehmen(TFormular* form)
{
    const QString drucker = form->Formulardrucker().trimmed();
    const QString schacht1 = form->LSchachtBez(1), schacht2 = form->LSchachtBez(2);
    if (drucker.isEmpty() || edDrucker->text().trimmed().isEmpty())
        return;
    if (edDrucker->text().trimmed() == drucker && edSchacht1->text().trimmed() == schacht1 && edSchacht2->text().trimmed() == schacht2)
        return;
    // A printer the list's output prescribes for the medium stays.
    TMassMessage* erste = Fmm->Messages().SelectedItems().front();
    if (TAusgabe* standard = Fmm->AusgabeMgr().GetDefaultAusgabe(erste->ListenID(), artVon(erste)))
        if (!standard->LFormulardrucker().trimmed().isEmpty() || !standard->LSchachtBez(1).isEmpty() || !standard->LSchachtBez(2).isEmpty())
            return;
    ++fAntirekurs;
    for (TMassMessage* m : Fmm->Messages().SelectedItems()) {
        m->FormularDrucker = drucker;
        m->Schacht_ErsteSeite = schacht1;
        m->Schacht_Folgeseite = schacht2;
    }
    --fAntirekurs;
}

// Checks the language by reading its record and stores the code as the record has it, not as
// typed. An unknown one restores the display and raises an error before any message is touched.
void TfmMassMessenger::SpracheGeaendert()
{
    // An empty language is German.
    const QString code = edSprache->text().trimmed().isEmpty() ? QStringLiteral("D") : edSprache->text().trimmed().toUpper();
    TBaseSprache sp;
    sp.GetPB()->SetStatusFilter({4, 9});
    sp.SetKeySprache(code);
    sp.GetPB()->Get(5);
    if (sp.GetPB()->status() != 0) {
        AuswahlAnzeigen();
        throw EValidationViolation(QStringLiteral("Eine Sprache %1 gibt es nicht.").arg(code));
    }
    ++fAntirekurs;
    AuswahlSpeichern();
    for (TMassMessage* m : Fmm->Messages().SelectedItems())
        m->Sprache_Sprache = sp.LSprache().trimmed();
    --fAntirekurs;
    ListeAktualisieren();
}

// Handles a single message, since a contact person belongs to one address. "2/15" means department
// 2 and code 15, while "15" alone means code 15 with department 0. An empty field leaves neu null,
// and the message is then set to no contact person.
void TfmMassMessenger::AnsprechpartnerGeaendert()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    if (auswahl.size() != 1 || !auswahl.front()->Adresse())
        return;
    TMassMessage* m = auswahl.front();
    const QString text = edAnsprechpartner->text().trimmed();
    std::unique_ptr<TAnsprechpartner> neu;
    if (!text.isEmpty()) {
        const qsizetype strich = text.indexOf(QLatin1Char('/'));
        const int32_t abteilung = strich < 0 ? 0 : text.left(strich).trimmed().toInt();
        const int32_t code = strich < 0 ? text.toInt() : text.mid(strich + 1).trimmed().toInt();
        neu = std::make_unique<TAnsprechpartner>();
        neu->GetPB()->SetStatusFilter({4, 9});
        neu->SetKeyAbteilung(m->Adresse()->fID, abteilung, code);
        neu->GetPB()->Get(strich < 0 ? 9 : 5);
        // The read may deliver a person of another address, so a good status alone is not enough
        // and the address is compared as well.
        if (neu->GetPB()->status() != 0 || neu->fAdresse_ID != m->Adresse()->fID) {
            AuswahlAnzeigen();
            throw EValidationViolation(QStringLiteral("Einen Ansprechpartner %1 gibt es bei dieser Adresse nicht.").arg(text));
        }
    }
    ++fAntirekurs;
    // The other controls are stored first; the reset after the new person is set then has the last
    // word on the values it covers.
    AuswahlSpeichern();
    m->SetAnsprechpartner(neu.get());
    // Its own output and its addressing may differ from the address's.
    m->ResetToDefault(true, false);
    --fAntirekurs;
    ListeAktualisieren();
}

// Does not call AuswahlSpeichern on purpose of the reset: what the controls hold is dropped. Each
// message is read again before its defaults are formed, so they rest on the fresh data.
void TfmMassMessenger::AufStammdatenZuruecksetzen()
{
    for (TMassMessage* m : Fmm->Messages().SelectedItems()) {
        m->ReLoad();
        m->ResetToDefault(true, true);
    }
    ListeAktualisieren();
    AuswahlAnzeigen();
}

// A hidden box does not count, even if it is checked, because without a password there is nothing
// to encrypt with. If neither box applies, the result is tsGrayed.
TPDFSchutz TfmMassMessenger::pdfVerschluesseln() const
{
    if (cbAlle->isVisible() && cbAlle->isChecked())
        return tsChecked;
    return cbKeine->isChecked() ? tsUnchecked : tsGrayed;
}

// Leaves the kind of run in members, because DoOk and Save take no arguments. FAlleDrucken is set
// only for a real print of the whole run, so a preview or a partial print leaves the window open.
void TfmMassMessenger::Drucken(bool nurAuswahl, bool vorschau, bool mitDialog)
{
    FOnlySelected = nurAuswahl;
    FPrintPreview = vorschau;
    FPrintPreviewToPrinter = mitDialog;
    FAlleDrucken = !nurAuswahl && !vorschau;
    DoOk();
}

// Reached by F12 and the menu. The shortcut works even before the data are there, so the state is
// tested here. It asks first and names the open messages: of 10 with 4 done it asks about 6.
void TfmMassMessenger::AlleDruckenBefehl()
{
    if (FPrevOnlyMode || !FGeladen)
        return;
    const int offen = Fmm->Messages().Count() - Fmm->Messages().CountErledigt();
    if (offen == 0) {
        VtlMessageDlg(QStringLiteral("Alle Zeilen bereits gedruck!"), mtInformation, mbOKOnly, 0);
        return;
    }
    if (VtlMessageDlg(QStringLiteral("Alle %1 noch nicht erledigten drucken?").arg(offen), mtConfirmation, mbYesNo, 0) == mrYes)
        Drucken(false, false, false);
}

void TfmMassMessenger::DoOk()
{
    if (!FGeladen)
        return;
    // Taking the focus from a field makes it send editingFinished, so a text typed last is checked
    // and applied by its handler before the controls are stored and the run begins.
    nbAlleDrucken->setFocus(Qt::OtherFocusReason);
    AuswahlSpeichern();
    Save();
    // Reached only if Save did not throw. The flag is cleared before closing, so it is used up by
    // this one run.
    if (FAlleDrucken) {
        FAlleDrucken = false;
        if (fIsModless)
            Close();
        else
            SetModalResult(mrOk);
    }
}

// Stores the messages first, so the run starts from saved settings, then passes the flags set by
// Drucken to the run. The protocol receiver is created before the start, as it can collect only
// what is reported while it exists.
void TfmMassMessenger::Save()
{
    Fmm->SaveChanges(Fmm->Messages().Alle(), true);
    TMassMessengerDruck druck(Fmm.get());
    druck.OnlySelected = FOnlySelected;
    druck.Preview = FPrintPreview;
    druck.PreviewToPrinter = FPrintPreviewToPrinter;
    druck.PDFVerschluesseln = pdfVerschluesseln();
    // What the run reports (invalid addresses, refusals) is shown as a protocol afterwards.
    TProtokollBroadcastRecv protokoll(7);
    protokoll.SetProtokollBezeichnung(windowTitle());
    // Runs after success and after failure alike: part of the messages may be done even when the
    // run breaks off, and the list, the done state and the protocol must show that.
    const auto danach = [&] {
        ListeAktualisieren();
        FOrigAlleErledigt = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
        protokoll.ShowProtokoll();
    };
    try {
        druck.Start();
    } catch (...) {
        // A failed run must not leave the wish to close behind. The exception is passed on after
        // the protocol, so the error still reaches the caller.
        FAlleDrucken = false;
        danach();
        throw;
    }
    danach();
}

// Decides what is stored when the window closes. Before loading there is nothing to ask. If the
// provider does not require changes to be saved, only the done state goes to it and no question is
// put. Otherwise yes stores, no closes without storing, and anything else keeps the window open.
void TfmMassMessenger::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    if (!canClose || !FGeladen)
        return;
    TMassMessageDataProvider* p = Fmm->DataProvider();
    if (p && !p->MustSaveChanged()) {
        p->SaveErledigt();
        return;
    }
    if (!Fmm->HasChanged())
        return;
    switch (VtlMessageDlg(QStringLiteral("Datensätze wurden geändert, aber nicht gedruckt!\r\nÄnderungen speichern?"),
                          mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: {
        Fmm->SaveChanges(Fmm->Messages().Alle(), true);
        const bool alle = Fmm->Messages().CountErledigt() == Fmm->Messages().Count();
        // The provider hears of it only when the run became complete here. With 3 of 5 done at the
        // start and 5 at the end it is told; with 5 of 5 from the beginning it is not.
        if (p && alle && !FOrigAlleErledigt)
            p->SaveErledigt();
        FOrigAlleErledigt = alle;
        break;
    }
    case mrNo: break;
    default: canClose = false;
    }
}

void TfmMassMessenger::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // The widths first: an empty list keeps its columns, but the rows point into the messages
    // that go with the window. The messages stay for the caller.
    spaltenbreitenSpeichern();
    // The lock keeps auswahlGeaendert out while the rows are already gone and fAnzeige still holds
    // its pointers.
    ++fSperreAuswahl;
    vtvData->clear();
    fAnzeige.clear();
    --fSperreAuswahl;
}

// Makes a copy of each selected message as a further recipient. The loop runs over its own copy of
// the selection, so it does not depend on what CreateCopy does to the lists of the run.
void TfmMassMessenger::ZusatzEmpfaengerHinzufuegen()
{
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    for (TMassMessage* m : auswahl)
        m->CreateCopy();
    ListeAktualisieren();
}

// Removes only additional recipients from the selection; original messages are skipped and stay in
// the run. The lock holds until the messages are removed, because the rows and fAnzeige still
// refer to them.
void TfmMassMessenger::ZusatzEmpfaengerLoeschen()
{
    ++fSperreAuswahl;
    const TSelectedMassMessageList auswahl = Fmm->Messages().SelectedItems();
    // The selection is emptied before the first removal, so it keeps no pointer to a message that
    // is gone. The loop uses the copy taken above.
    Fmm->Messages().UnselectAll();
    for (TMassMessage* m : auswahl) {
        if (!m->ZusaetzlicherEmpfaenger)
            continue;
        // Its group must be stored again although no message of it may be printed.
        Fmm->AddChangedGroup(m->GruppenID());
        Fmm->Messages().Remove(m);
    }
    --fSperreAuswahl;
    // The rows are rebuilt first and drop the removed messages from fAnzeige. Only then may
    // auswahlGeaendert walk through fAnzeige and bring the selection, the counter and the controls
    // up to date.
    ListeAktualisieren();
    auswahlGeaendert();
}
