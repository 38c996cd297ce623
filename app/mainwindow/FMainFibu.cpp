/*
 * Builds and runs the bookkeeping program's main window: the menu, the fiscal-year box and bar,
 * the calculator bar, the log panel and the phone search. Menu clicks meet in
 * MenuAktionAusfuehren, which tests rights and then picks a handler by list number or object name,
 * from the window's own table or from the tables other modules fill at the end. Opening a client
 * closes the previous one, reads its settings and then sets the current fiscal year, which the
 * rest of the program reaches through the global AktBuchungsJahr. The constructor hands callbacks
 * and pointers to global objects, and FormDestroy takes them back before the window goes.
 */
#include "app/mainwindow/FMainFibu.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuFragen.h"
#include "app/mainwindow/FMainFibuMenu.h"
#include "app/shell/ComServer.h"
#include "app/update/FDirSearch.h"
#include "app/shell/FibuParams.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FMainSharedTree.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/SharedExcLogger.h"
#include "plugins/actions/ActionMgr.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/dialogs/FRegie.h"
#include "base/forms/FCalculator.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Registry.h"
#include "base/utils/IniFiles.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/forms/FException.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Rtl.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QScopeGuard>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QPointer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QFontDatabase>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>

namespace {

// The top-level entries of the main menu in their designed order.
const char16_t* const FMainFibuTopLevel[] = {
    u"&Favoriten", u"&Buchen", u"Rechnungen", u"&Auswertungen", u"Stamm&daten", u"Steuern und &Meldungen",
    u"Kostenrechnung", u"&Betriebswirtschaftliche Auswertungen", u"A&nlagenbuchhaltung", u"Spenden", u"&Extras",
    u"&Eigenverwaltung", u"Intern", u"&Fenster", u"&Hilfe",
};

// Items that are invisible or disabled at creation carry this tag; the menu tree and the
// profiles skip them.
constexpr int FMainFibuTagVersteckt = 98;

// Reads the client's settings row fresh into the process-wide record, changes it and writes it.
template <class Aendern>
void FMainFibuEinstellungSchreiben(TMandanteinstellungen& einst, Aendern&& aendern)
{
    // Read, change and write share one transaction, so another station's change cannot slip
    // between them. The callback must set the new value on this same record: it runs after the
    // fresh read, and a value set earlier would be overwritten by it.
    BeginTransaction();
    try {
        einst.SetKey();
        einst.GetPB()->SetStatusFilter({4});
        einst.GetPB()->Get(5);
        aendern();
        // Status 4 is let through for the read above; the write runs with an empty filter again.
        einst.GetPB()->SetStatusFilter({});
        einst.GetPB()->Update();
        EndTransaction();
    } catch (...) {
        // An error from the callback or from the record manager undoes the change and goes on to
        // the caller, which has to expect exceptions from here.
        AbortTransaction();
        throw;
    }
}

// Switches of the installation's ini file that the open client's settings hold in memory only;
// the one for bookings without amount is stored once and then taken out of the file.
void FMainFibuIniOptionenUebernehmen()
{
    if (!MandantDivEinstellung)
        return;
    const QString pfade = QStringLiteral("Pfade");
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    // The value must be exactly "J". A missing key reads as an empty string and counts as off, and
    // so do "j" and "1".
    const auto ja = [&](const char* key) { return ini->ReadString(pfade, QString::fromLatin1(key), QString()) == u'J'; };
    // These six switches go into the loaded record without an Update, so they have to be set again
    // after each opening of a client.
    TMandantDivEinstRec& d = *MandantDivEinstellung;
    d.PersKontoSplitImport = ja("PersKontoSplitImport");
    d.SachkontoSplittErlaubt = ja("SachkontoSplittErlaubt");
    d.SachkontoAufPersSplittErlaubt = ja("SachkontoAufPersSplittErlaubt");
    d.FAbgrenzenAktiv = ja("AbgrenzenAktiv");
    d.KoreMengeneingabe = ja("KoreMengen");
    d.KoreBasisBildungAktiv = ja("KoreBasisBildung");
    if (!ja("BuchungOhneBetragImportieren") || !MandantDivEinstellung2)
        return;
    // The database is written before the file is emptied. If the write throws, the "J" stays in
    // the file and the next opening tries again.
    FMainFibuEinstellungSchreiben(*MandantDivEinstellung2, [] { MandantDivEinstellung2->SBuchungOhneBetragImportieren(true); });
    try {
        // An emptied entry makes the test above false from the next opening on, so a later change
        // of the stored setting is not overruled by the file.
        ini->WriteString(pfade, QStringLiteral("BuchungOhneBetragImportieren"), QString());
    } catch (const std::exception&) {
        // A read-only installation asks again at the next opening; the setting is stored.
    }
}

// The fixed-asset register cannot start before the client's books: a start date before the
// oldest fiscal year's start moves to it.
void FMainFibuAfaStartDatumAnpassen()
{
    if (!MandantDivEinstellung)
        return;
    const TDateTime start = TBuchungsjahr::AeltestesBuchungsjahr(true);
    // NullDateTime leaves the setting alone, as does a start that is not later than the stored
    // one. With the oldest year starting 1 Jan 2020, a stored 1 Jan 2018 moves to 1 Jan 2020,
    // while a stored 1 Jan 2021 stays.
    if (double(start) == NullDateTime || double(start) <= double(MandantDivEinstellung->LAFA_StartDatum()))
        return;
    FMainFibuEinstellungSchreiben(*MandantDivEinstellung, [start] { MandantDivEinstellung->SAFA_StartDatum(start); });
}

// Older installations kept the tax office's transmission files in "UVA"; their place is "FBFON".
void FMainFibuExportOrdnerPflegen()
{
    // A QDir built from an empty path means the working directory, so without an export folder the
    // rename could hit an unrelated "UVA" there.
    if (ProgExportOrdner.isEmpty())
        return;
    QDir exportOrdner(ProgExportOrdner);
    // An existing "FBFON" is left as it is. After the rename the condition is false, so later
    // starts change nothing.
    if (!exportOrdner.exists(QStringLiteral("FBFON")) && exportOrdner.exists(QStringLiteral("UVA")))
        exportOrdner.rename(QStringLiteral("UVA"), QStringLiteral("FBFON"));
}

// An update that corrected taxable bookings leaves its log; the notice is shown on the first two
// starts after it, the log renamed each time.
void FMainFibuUpdateHinweisZeigen()
{
    if (ProgExportOrdner.isEmpty())
        return;
    QDir exportOrdner(ProgExportOrdner);
    // Moves the log one stage on and reports whether the earlier stage was there. The target is
    // removed first because a rename does not replace an existing file.
    const auto weiter = [&](const char* von, const char* nach) {
        const QString alt = QString::fromLatin1(von);
        if (!exportOrdner.exists(alt))
            return false;
        exportOrdner.remove(QString::fromLatin1(nach));
        exportOrdner.rename(alt, QString::fromLatin1(nach));
        return true;
    };
    // The short circuit keeps the log from moving two stages in one start. First start: EAUVAKorr
    // becomes EAUVAKorr2 and the notice shows. Second start: the first call finds nothing,
    // EAUVAKorr2 becomes EAUVAKorr3 and the notice shows again. Third start: both calls return
    // false and nothing appears.
    if (weiter("EAUVAKorr.Log", "EAUVAKorr2.Log") || weiter("EAUVAKorr2.Log", "EAUVAKorr3.Log"))
        UiServices().MessageDlg(QStringLiteral("Achtung!!\n\nDurch das Update wurden Änderungen an steuerbaren Buchungen "
                                               "durchgeführt.\nWenden Sie sich bitte unbedingt an die Firma Qxr Dorvent!"),
                                mtWarning, mbOKOnly, 0);
}

// Walks a menu with all its submenus, going into hidden ones too, so their own hidden entries are
// marked as well. It sets the tag but does not clear it; EnableMenu does that.
void FMainFibuTag(QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || !a->isEnabled())
            a->setProperty("tag", FMainFibuTagVersteckt);
        if (a->menu())
            FMainFibuTag(a->menu());
    }
}

// A command whose window comes with a later part of the program says so plainly.
void FMainFibuNichtVerfuegbar(QString caption)
{
    // The caption comes by value so that the accelerator mark can be cut out without touching the
    // menu entry: "&Neu" is shown as "Neu".
    caption.remove(u'&');
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(caption),
                            mtInformation, mbOKOnly, 0);
}

// The vertical fiscal-year bar: the year's text written upwards from the top.
class FMainFibuBJBalken : public QWidget {
public:
    // The bar does not own the window and keeps no copy of the text. It asks the window at each
    // painting, so whoever changes the text has to call update().
    FMainFibuBJBalken(TfmMainFibu* main, QWidget* parent) : QWidget(parent), fMain(main)
    {
        setObjectName(QStringLiteral("imBuchungsjahr"));
        setFixedWidth(24);
        QFont f(QFontDatabase::hasFamily(QStringLiteral("Segoe UI")) ? QStringLiteral("Segoe UI") : QStringLiteral("Arial"));
        // The size is given in pixels because the bar's width is fixed in pixels; a point size
        // would grow with the screen's resolution and could leave the 24 pixels.
        f.setPixelSize(14);
        setFont(f);
        // The bar appears when BuchungsjahrAnzeigen has a year to show.
        hide();
    }
    // The part of the bar that the text covers, from the top.
    int TextHoehe() const { return fontMetrics().horizontalAdvance(fMain->BuchungsjahrBalkenText()) + 10; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Mid));
        p.setPen(palette().color(QPalette::BrightText));
        const QString text = fMain->BuchungsjahrBalkenText();
        // The origin moves to the text's lower end, and the turn by -90 degrees lets the text run
        // upwards from there. With width 24, descent 4 and a text 150 long, the origin is (18,
        // 152) and the text ends at y = 2. TextHoehe gives 160 for the same text and so covers it.
        p.translate(width() - 2 - fontMetrics().descent(), fontMetrics().horizontalAdvance(text) + 2);
        p.rotate(-90);
        p.drawText(0, 0, text);
    }
    // The place of the press is kept for the release, because BalkenGeklickt tells the text from
    // the empty part by where the click began.
    void mousePressEvent(QMouseEvent* e) override { fClickY = e->position().toPoint().y(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Releasing the button outside the bar cancels the click. The command runs under Guard,
        // since an exception must not travel through Qt's event handling.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            TApplication::Instance().Guard(this, [this] { fMain->BalkenGeklickt(fClickY); });
    }

private:
    TfmMainFibu* fMain;
    int fClickY = 0;
};

// The bar's display has no clear button beside it: after a formula error the next key brings
// the typed formula back (as the pad's "C" does) instead of leaving the display locked.
class FMainFibuRechnerFehlerAufheben : public QObject {
public:
    // The calculator is borrowed. The parent is the display being watched, so the filter goes
    // together with it.
    FMainFibuRechnerFehlerAufheben(TfmCalculator* calc, QObject* parent) : QObject(parent), fCalc(calc) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // State 2 is the calculator's state after a formula error; in any other state the filter
        // leaves the keys alone.
        if (event->type() == QEvent::KeyPress && fCalc->State() == 2) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // A modifier pressed alone does not count as the next key, otherwise Shift would end
            // the error display before the character it belongs to arrives. Return and Enter are
            // left out as well, as they ask for a result and not for editing.
            const bool nurModifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta;
            if (!nurModifier && key != Qt::Key_Return && key != Qt::Key_Enter)
                fCalc->PressButton(QStringLiteral("C"));
        }
        // The event is passed on, so after "C" has brought the formula back the same key still
        // reaches the display and edits it.
        return QObject::eventFilter(watched, event);
    }

private:
    TfmCalculator* fCalc;
};

// Hands the text of every log message from its level on to the window's log panel.
class FMainFibuLogEmpfaenger : public TProtokollEmpfaengerBasis {
public:
    // Starts at the higher level, which matches the unticked "Log Infos" box; the box changes the
    // level later through SetMinStufe.
    explicit FMainFibuLogEmpfaenger(std::function<void(const QString&)> ziel)
        : TProtokollEmpfaengerBasis(ProtokollStufeHoeher), fZiel(std::move(ziel))
    {
    }
    // Time and level are dropped here, the panel shows the bare text.
    void Empfangen(TDateTime, const QString& text, int) override { fZiel(text); }

private:
    std::function<void(const QString&)> fZiel;
};

// The engine of the document archive's own browser, a per-user choice of that program.
const char16_t FMainFibuBelvuSchluessel[] = u"\\Software\\Veltara\\Belvu";

} // namespace

bool TFIBUSharedMandantSysEinst::DatenaustauschOO() const
{
    // The settings record is looked up at each call, since it changes with the client. Without one
    // the base class answers; the overrides below follow the same pattern.
    return MandantDivEinstellung ? MandantDivEinstellung->LAdresseIstKontoNummer() : TSharedMandantSysEinst::DatenaustauschOO();
}

TDruckVorschauBreite TFIBUSharedMandantSysEinst::DruckvorschauBreite() const
{
    // The setting is stored as a plain value and turned into the enumeration here, so a new
    // preview width must keep the numbers of the existing ones.
    return MandantDivEinstellung2 ? TDruckVorschauBreite(MandantDivEinstellung2->DruckvorschauBreite)
                                  : TSharedMandantSysEinst::DruckvorschauBreite();
}

int32_t TFIBUSharedMandantSysEinst::DruckvorschauBenutzerbreite() const
{
    return MandantDivEinstellung2 ? MandantDivEinstellung2->LDruckvorschauBenutzerbreite()
                                  : TSharedMandantSysEinst::DruckvorschauBenutzerbreite();
}

int32_t TFIBUSharedMandantSysEinst::DruckvorschauBenutzerbreiteLS() const
{
    return MandantDivEinstellung2 ? MandantDivEinstellung2->LDruckvorschauBenutzerbreiteLS()
                                  : TSharedMandantSysEinst::DruckvorschauBenutzerbreiteLS();
}

// MenueAufbauen has to come before the other building steps: they look up entries with Aktion() to
// make them checkable, and a lookup before the menu exists would leave the marks out. The steps
// also add their commands to fBefehle, keyed by the entry's object name.
TfmMainFibu::TfmMainFibu(QWidget* owner) : TfmMainShared(owner)
{
    // Every opening of a client hands its dialling prefix to it.
    CreateSharedMandantSysEinst(std::make_unique<TFIBUSharedMandantSysEinst>());
    setObjectName(QStringLiteral("fmMainFibu"));
    setMinimumSize(400, 200);
    MenueAufbauen();
    BuchungsjahrAufbauen();
    LogFensterAufbauen();
    TelefonPanelAufbauen();
    // The calculator bar stands beside the fiscal-year box; the calculator comes with the log-in.
    tbCalculator = new QToolBar(tbAktBuchungsjahr->parentWidget());
    tbCalculator->setObjectName(QStringLiteral("tbCalculator"));
    tbCalculator->setWindowTitle(QStringLiteral("Taschenrechner"));
    pnCalculator = new QWidget(tbCalculator);
    pnCalculator->setObjectName(QStringLiteral("pnCalculator"));
    tbCalculator->addWidget(pnCalculator);
    // The bar stays hidden until a client is open, the calculator exists and the user's profile
    // wants it.
    tbCalculator->hide();
    // The bar is inserted one place after the fiscal-year box; if the parent has no box layout
    // this step is left out.
    if (auto* bars = qobject_cast<QBoxLayout*>(tbAktBuchungsjahr->parentWidget()->layout()))
        bars->insertWidget(bars->indexOf(tbAktBuchungsjahr) + 1, tbCalculator);
    pmCalculatorPopup = new QMenu(this);
    pmCalculatorPopup->setObjectName(QStringLiteral("pmCalculatorPopup"));
    miErgebnis = pmCalculatorPopup->addAction(QStringLiteral("&Ergebnis"));
    miErgebnis->setObjectName(QStringLiteral("miErgebnis"));
    miErgebnis->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // With the widget context, Return and Enter work as "=" in the widget the action is added to,
    // which is the calculator's display in RechnerEinbauen. Elsewhere in the window both keys keep
    // their meaning.
    miErgebnis->setShortcutContext(Qt::WidgetShortcut);
    ConnectGuarded(miErgebnis, &QAction::triggered, [this] {
        // The button is looked up at the click because it moves into the bar later. Until then the
        // lookup gives null and the command does nothing.
        if (QPushButton* b = RechnerErgebnisKnopf())
            b->click();
    });
    // Switching the archive browser's engine comes with the document archive's commands; the
    // check mark keeps showing the stored choice.
    fBefehle.insert(QStringLiteral("miBelvumitEDGE"), [this] {
        // The click has already flipped the entry's mark, so the stored choice is read again to
        // put it right.
        BelvuBrowserLesen();
        FMainFibuNichtVerfuegbar(QStringLiteral("Belvu mit EDGE"));
    });
    fFrageStatus = std::make_unique<TFibuFrageStatus>();
    // These two callbacks capture the window and sit in a global object, so FormDestroy has to
    // clear them before the window is gone.
    glbQuestionMgr().OnReadState = [this](TQuestion& q) { FrageStatusLesen(q); };
    glbQuestionMgr().OnWriteState = [this](TQuestion& q) { FrageStatusSchreiben(q); };
    // A date typed without its year lands in the current fiscal year.
    TCustomDateEdit::RegisterGlbRefDate([](QObject*, TDateTime& von, TDateTime& bezug, TDateTime& bis) {
        // The registration is global too and is replaced by an empty one in FormDestroy.
        return FMainFibuBJ::GlbRefDate(von, bezug, bis);
    });
}

// Builds the panel hidden and places it above the status line. The receiver must exist before the
// "Log Infos" box can be switched, as the box's handler uses it without a test.
void TfmMainFibu::LogFensterAufbauen()
{
    tbLog = new QWidget(this);
    tbLog->setObjectName(QStringLiteral("tbLog"));
    tbLog->setWindowTitle(QStringLiteral("Log"));
    auto* l = new QVBoxLayout(tbLog);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(2);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Log"), tbLog), 1);
    auto* schliessen = new QToolButton(tbLog);
    schliessen->setObjectName(QStringLiteral("btLogSchliessen"));
    schliessen->setText(QStringLiteral("×"));
    schliessen->setAutoRaise(true);
    kopf->addWidget(schliessen);
    l->addLayout(kopf);
    edLog = new QPlainTextEdit(tbLog);
    edLog->setObjectName(QStringLiteral("edLog"));
    edLog->setReadOnly(true);
    edLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    edLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(edLog, 1);
    auto* optionen = new QHBoxLayout;
    cbLogInfos = new QCheckBox(QStringLiteral("Log Infos"), tbLog);
    cbLogInfos->setObjectName(QStringLiteral("cbLogInfos"));
    cbAutoViewLog = new QCheckBox(QStringLiteral("Automatisch einblenden"), tbLog);
    cbAutoViewLog->setObjectName(QStringLiteral("cbAutoViewLog"));
    optionen->addWidget(cbLogInfos);
    optionen->addWidget(cbAutoViewLog);
    optionen->addStretch();
    l->addLayout(optionen);
    tbLog->hide();
    // Inserting at the status line's index puts the panel directly above it.
    if (auto* vl = qobject_cast<QVBoxLayout*>(layout()))
        vl->insertWidget(vl->indexOf(stInfo), tbLog);

    fReceiver = std::make_unique<FMainFibuLogEmpfaenger>([this](const QString& text) { LogEmpfangen(text); });
    // Information messages only while asked for; warnings and errors always.
    connect(cbLogInfos, &QCheckBox::toggled, this,
            [this](bool an) { fReceiver->SetMinStufe(an ? ProtokollStufeStandard : ProtokollStufeHoeher); });
    // The close button goes through LogFensterZeigen as well, so the menu entry's mark follows.
    connect(schliessen, &QToolButton::clicked, this, [this] { LogFensterZeigen(false); });
    if (QAction* a = Aktion(QStringLiteral("miLogWindow")))
        a->setCheckable(true);
    // The entry's mark has already changed when the command runs.
    fBefehle.insert(QStringLiteral("miLogWindow"), [this] {
        // At this point the mark holds the wanted state. If the entry cannot be found, the panel
        // is hidden.
        QAction* a = Aktion(QStringLiteral("miLogWindow"));
        LogFensterZeigen(a && a->isChecked());
    });
}

// Builds the search field with its context menu and the refresh button and puts them below the
// menu tree. The field itself does no searching; the text goes to the function registered in
// FMainFibuTelefonSuche.
void TfmMainFibu::TelefonPanelAufbauen()
{
    pnPhoneNbr = new QWidget(pnMenuTree);
    pnPhoneNbr->setObjectName(QStringLiteral("pnPhoneNbr"));
    auto* l = new QVBoxLayout(pnPhoneNbr);
    l->setContentsMargins(2, 2, 2, 2);
    auto* lb = new QLabel(QStringLiteral("Telefonnummernsuche:"), pnPhoneNbr);
    edTelefonLookup = new QLineEdit(pnPhoneNbr);
    edTelefonLookup->setObjectName(QStringLiteral("edTelefonLookup"));
    lb->setBuddy(edTelefonLookup);
    nbPhoneLookupRefresh = new QPushButton(QStringLiteral("Refresh"), pnPhoneNbr);
    nbPhoneLookupRefresh->setObjectName(QStringLiteral("nbPhoneLookupRefresh"));
    l->addWidget(lb);
    l->addWidget(edTelefonLookup);
    l->addWidget(nbPhoneLookupRefresh);
    pmPhoneExport = new QMenu(edTelefonLookup);
    pmPhoneExport->setObjectName(QStringLiteral("pmPhoneExport"));
    // The commands run as menu commands: those of a module not built yet say so.
    const auto befehl = [this](QAction* a) { ConnectGuarded(a, &QAction::triggered, [this, a] { MenuAktionAusfuehren(a, 0); }); };
    // The object names are the keys under which MenuAktionAusfuehren finds the commands, so
    // renaming an entry here cuts it off from its handler. The flags passed are 0, which means no
    // rights test.
    for (auto [name, text] : {std::pair {"miPhoneExportieren", "Exportieren"}, {"miPhoneTAPINummer", "TAPI Nummer"}}) {
        QAction* a = pmPhoneExport->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        befehl(a);
    }
    // This action stands in no menu. It gives the button an object name to dispatch by, so that
    // the button takes the same way as a menu command.
    auto* refresh = new QAction(QStringLiteral("Refresh"), nbPhoneLookupRefresh);
    refresh->setObjectName(QStringLiteral("miPhoneLookupRefresh"));
    befehl(refresh);
    connect(nbPhoneLookupRefresh, &QPushButton::clicked, refresh, &QAction::trigger);
    // Runs at each change of the text, also when it becomes empty. Without a registered search the
    // input has no effect.
    ConnectGuarded(edTelefonLookup, &QLineEdit::textChanged, [this] {
        if (FMainFibuTelefonSuche())
            FMainFibuTelefonSuche()(*this, edTelefonLookup->text());
    });
    edTelefonLookup->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edTelefonLookup, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmPhoneExport->popup(edTelefonLookup->mapToGlobal(p)); });
    // Create shows the panel when the ini file switches on the in-house administration.
    pnPhoneNbr->hide();
    if (QVBoxLayout* ml = MenuTreeLayout())
        ml->addWidget(pnPhoneNbr);
}

// A dialog is needed if the log panel is closed and will not open by itself; otherwise the user
// sees the message there. isHidden looks at the panel's own state, whereas isVisible would also be
// false while the main window is not yet on screen.
bool TfmMainFibu::ShowWarningDlg() const { return tbLog->isHidden() && !cbAutoViewLog->isChecked(); }

// Showing and hiding goes through this method to keep panel and menu mark in step. setChecked does
// not emit triggered, so the menu command is not started again from here.
void TfmMainFibu::LogFensterZeigen(bool zeigen)
{
    tbLog->setVisible(zeigen);
    if (QAction* a = Aktion(QStringLiteral("miLogWindow")))
        a->setChecked(zeigen);
    pnMenuTree->update();
}

void TfmMainFibu::LogEmpfangen(const QString& text)
{
    // The text is added before the panel opens, so a panel that shows itself already contains the
    // message that opened it.
    edLog->appendPlainText(text);
    if (cbAutoViewLog->isChecked() && tbLog->isHidden())
        LogFensterZeigen(true);
}

// Sets the defaults that apply until a profile is read: panel closed, information messages off,
// automatic opening on. NachAnmeldung replaces them with the user's stored values.
void TfmMainFibu::InitialLayout()
{
    TfmMainShared::InitialLayout();
    LogFensterZeigen(false);
    cbLogInfos->setChecked(false);
    cbAutoViewLog->setChecked(true);
}

namespace {

bool FMainFibuProfilByte(QBuffer& info)
{
    char b = 0;
    // A missing byte counts as off, so a shorter, older profile can still be read without an
    // error.
    return info.getChar(&b) && b == 1;
}

} // namespace

// Reads the flags in the order in which MainFormInstanz writes them. That method writes the
// maximised state first, which is not read here, so the buffer must already stand behind that
// byte.
void TfmMainFibu::NachAnmeldung(QBuffer& info)
{
    LogFensterZeigen(FMainFibuProfilByte(info));
    cbLogInfos->setChecked(FMainFibuProfilByte(info));
    cbAutoViewLog->setChecked(FMainFibuProfilByte(info));
    // No menu brings the bar back: a profile written before it existed leaves it shown.
    char rechner = 1;
    // Here a missing byte counts as on, unlike the flags above. Profile ends early: shown. Byte 1:
    // shown. Byte 0: hidden.
    fRechnerLeiste = !info.getChar(&rechner) || rechner == 1;
    // The calculator and an open client are needed as well. If the client opens later,
    // ReOpenMandant makes the same decision from the stored flag.
    tbCalculator->setVisible(fRechnerLeiste && fmToolCalculator && fMandantOpen);
}

// The order is the profile's format. A new flag belongs at the end and needs a default for
// profiles that lack it, otherwise the values of existing profiles shift into the wrong options.
void TfmMainFibu::MainFormInstanz(QBuffer& info)
{
    // The log panel is asked with isHidden, so its own state is stored even if the main window is
    // not showing at that moment.
    for (const bool an : {isMaximized(), !tbLog->isHidden(), cbLogInfos->isChecked(), cbAutoViewLog->isChecked(), fRechnerLeiste})
        info.putChar(an ? 1 : 0);
}

void TfmMainFibu::FrageStatusLesen(TQuestion& q) { fFrageStatus->Lesen(q); }
void TfmMainFibu::FrageStatusSchreiben(TQuestion& q) { fFrageStatus->Schreiben(q); }

bool TfmMainFibu::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != kAktualisierenNachricht)
        return TfmMainShared::PrivateMessage(msg);
    // The same path as the menu: its rights and the wizard's own questions apply. A request
    // that waited past a log-off or a suspend finds no session to update from.
    if (QAction* a = Aktion(QStringLiteral("miAktualisieren")); a && a->isEnabled() && isVisible() && DatabasesOpen())
        a->trigger();
    // The message counts as handled even if the update could not be started; it is not offered to
    // the base class.
    return true;
}

TfmMainFibu::~TfmMainFibu()
{
    // An exception that leaves a destructor ends the process, therefore the clean-up runs under
    // Guard.
    TApplication::Instance().Guard(this, [this] { FormDestroy(); });
    // The record is freed with the window's members right after this body. The global pointer is
    // cleared if it still names that record; a record set by someone else stays.
    if (AktBuchungsJahr == fAktBuchungsjahr.get())
        AktBuchungsJahr = nullptr;
}

// Builds the menu in layers: the fixed top level, then the entries of the table with their
// submenus, then the additions of other modules, and last the window's own commands. Handlers are
// found by object name at the click, so entries and commands may be added independently.
void TfmMainFibu::MenueAufbauen()
{
    for (const char16_t* caption : FMainFibuTopLevel) {
        QMenu* m = mmMain->addMenu(QString::fromUtf16(caption));
        // The key is the caption with its "&". Lookups must use exactly the same text, or value()
        // gives null, which several callers below do not expect.
        fMenues.insert(QString::fromUtf16(caption), m);
    }
    miFavoriten = fMenues.value(QStringLiteral("&Favoriten"));
    miFavoriten->setObjectName(QStringLiteral("miFavoriten"));
    miFenster = fMenues.value(QStringLiteral("&Fenster"));
    miFenster->setObjectName(QStringLiteral("miFenster"));
    fMenues.value(QStringLiteral("&Eigenverwaltung"))->menuAction()->setVisible(false);
    QMenu* intern = fMenues.value(QStringLiteral("Intern"));
    intern->setObjectName(QStringLiteral("miIntern"));
    intern->menuAction()->setVisible(false);
    // Hidden and disabled both count for the tagging in Create, so the service menu stays out of
    // the menu tree unless the ini file releases it.
    intern->menuAction()->setEnabled(false);

    for (const TMainMenuEntry& e : MainMenuEntries()) {
        // The path names the menus from the top, parted by "|". For "A|B|C" the keys "A", "A|B"
        // and "A|B|C" are looked up one after the other and created where missing, so equally
        // named submenus under different parents stay apart.
        const QStringList path = QString::fromUtf16(e.Pfad).split(u'|');
        QString key = path.first();
        QMenu* menu = fMenues.value(key);
        if (!menu) {
            // A top-level name outside the designed list gets a menu of its own, behind the ones
            // already there.
            menu = mmMain->addMenu(key);
            fMenues.insert(key, menu);
        }
        for (int i = 1; i < path.size(); ++i) {
            key += u'|' + path[i];
            QMenu* sub = fMenues.value(key);
            if (!sub) {
                sub = menu->addMenu(path[i]);
                fMenues.insert(key, sub);
            }
            menu = sub;
        }
        QAction* a = menu->addAction(QString::fromUtf16(e.Caption));
        const QString name = QString::fromUtf16(e.Name);
        a->setObjectName(name);
        // If a name occurs twice, the lookup table keeps the first entry. The second one still
        // works when clicked, since dispatching goes by object name.
        if (!name.isEmpty() && !fAktionen.contains(name))
            fAktionen.insert(name, a);
        if (e.Flags & mfVersteckt) {
            a->setVisible(false);
            a->setEnabled(false);
        }
        // The number marks an entry that opens a printed list; MenuAktionAusfuehren reads it back
        // before it looks for a command.
        if (e.ListenId > 0)
            a->setProperty("ListenId", int(e.ListenId));
        // The flags are copied into the handler, so the click does not depend on the table entry
        // any more.
        const uint32_t flags = e.Flags;
        ConnectGuarded(a, &QAction::triggered, [this, a, flags] { MenuAktionAusfuehren(a, flags); });
    }
    // The additions run once, here, so a module must have registered before the window is built. A
    // command they put into fBefehle under a name used further down is replaced there, as insert
    // overwrites.
    for (const auto& ergaenzen : FMainFibuMenueErgaenzungen())
        ergaenzen(*this);

    // Test items of the service menu: they provoke the error paths of the application and of the
    // record manager, and take one test lock; nothing is written to the books.
    fBefehle.insert(QStringLiteral("miInternEx1"), [] { throw Exception(QStringLiteral("normal exc")); });
    fBefehle.insert(QStringLiteral("miInternExRange"), [] { throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung")); });
    fBefehle.insert(QStringLiteral("miInternExMk"), [] {
        TBaseNation n;
        n.GetPB()->Curr();
    });
    fBefehle.insert(QStringLiteral("miInternExMk2"), [] {
        auto* c = new TMkContext;
        // The context is filled by hand so that the error display has a status, an operation, a
        // file and a table to show without a real failure in the database.
        c->fStatus = 161;
        c->fOp = 1;
        c->fFileName = QStringLiteral("c:\\TST.txt");
        c->fTableName = QStringLiteral("non");
        throw EMkError(c);
    });
    fBefehle.insert(QStringLiteral("miInternOneLOCK"),
                    [] { GlbTaetigkeitsMgr().StdSperren(false, taBuchen, nullptr, 12345678, QStringLiteral("testlock")); });
    // The screenshot mail, also by Ctrl+Shift+Print in every window of the program.
    fBefehle.insert(QStringLiteral("miScreenshotschicken"), [this] { ScreenshotSchicken(); });
    auto* screenshotTaste = new QAction(this);
    screenshotTaste->setObjectName(QStringLiteral("acScreenshotTaste"));
    screenshotTaste->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Print));
    // The application-wide context makes the key work in other windows too, and adding the action
    // to the window is what activates the shortcut. It calls the method directly and does not pass
    // through the menu's dispatching.
    screenshotTaste->setShortcutContext(Qt::ApplicationShortcut);
    addAction(screenshotTaste);
    ConnectGuarded(screenshotTaste, &QAction::triggered, [this] { ScreenshotSchicken(); });
    // Address numbers stay editable in the address dialog for the rest of the session.
    fBefehle.insert(QStringLiteral("miAdressnummerfreischalten"), [] { InternerAdminAdresseNummer = true; });
    // The window menu arranges the child windows; the control centre is never minimised.
    fBefehle.insert(QStringLiteral("miUberlappend1"), [this] { MdiArea->cascadeSubWindows(); });
    fBefehle.insert(QStringLiteral("miSymboleAnordnen"), [this] { SymboleAnordnen(); });
    fBefehle.insert(QStringLiteral("miMinimizeRestore"), [this] {
        // Minimising and restoring share this command name, so the caption of the entry that was
        // clicked decides. Changing the text "&Minimieren" in the menu table without changing it
        // here would turn minimising into restoring.
        MinimierenWiederherstellen(fAusgeloest && fAusgeloest->text() == QStringLiteral("&Minimieren"));
    });
    // The shell's own commands, offered in the menu as well.
    fBefehle.insert(QStringLiteral("Info1"), [this] { SystemInfoAnzeigen(); });
    fBefehle.insert(QStringLiteral("miExtrasSonstigesTaschenrechner"), [] { TfmCalculator::ShowModalCalc(); });
    fBefehle.insert(QStringLiteral("miExtrasSonstigesAnmelden"), [this] { NeuAnmelden(); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankSichern"), [this] { DatenbankSichern(); });
    // This entry and the next differ in the last argument, which is true for the backup that is
    // also mailed.
    fBefehle.insert(QStringLiteral("miExtrasDatenbankSchnellSichern"), [this] { intSchnellSichern(0, 0, false); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankSchnellSichernundalsEmail"), [this] { intSchnellSichern(0, 0, true); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankSichernalleMandanten"), [this] { DatenbankAlleMandantenSichern(); });
    // The argument tells the open client's check from that of all clients.
    fBefehle.insert(QStringLiteral("miExtrasDatenbankPruefen"), [this] { DatenbankPruefen(false); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankPruefenalleMandanten"), [this] { DatenbankPruefen(true); });
    fBefehle.insert(QStringLiteral("Reorganisieren1"), [this] { DatenbankReorganisieren(); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankRuecksichern"), [this] { DatenbankRuecksichern(); });
    fBefehle.insert(QStringLiteral("miExtrasDatenbankSchnellRuecksichern"), [this] { DatenbankSchnellRuecksichern(); });
    fBefehle.insert(QStringLiteral("miExtrasSonstigesAbmelden"), [this] { Abmelden(); });
    fBefehle.insert(QStringLiteral("miExtrasSonstigesCOMServerRegistrieren"), [] {
        WaitStart();
        // The guard takes the wait window down even if the start below throws.
        const auto ende = qScopeGuard([] { WaitStop(); });
        WaitInfo(0, QStringLiteral("COM Server Registrieren..."));
        WaitSetStaticText(QStringLiteral("FIBU"));
        // A registration that cannot even start must not look done.
        if (!ComRegistrierungStarten()(QCoreApplication::applicationFilePath(), {QStringLiteral("-regserver")}))
            throw Exception(QStringLiteral("Die Registrierung des COM-Servers konnte nicht gestartet werden."));
    });

    // The exit entry: the window closes in the normal close path.
    miEnde = mmMain->addAction(QStringLiteral("Beenden"));
    miEnde->setObjectName(QStringLiteral("miEnde"));
    // The close is posted and not called, so the menu's handler has returned before the window
    // begins to close.
    ConnectGuarded(miEnde, &QAction::triggered, [this] { PostMessage(WM_CLOSEMAIN); });
}

// Flags can be combined, and each one set must be satisfied; the first missing right throws and
// stops the command. With flags 0 nothing is tested.
void TfmMainFibu::MenueRechtePruefen(uint32_t flags)
{
    if (flags & mfFibuBenutzer)
        FibuBenutzerPruefen();
    // Without a logged-in user the right counts as missing. The test for "Kore" works the same
    // way.
    if ((flags & mfAdministrator) && !(systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator))
        throw Exception(QStringLiteral("Nur Administratoren dürfen diese Funktion ausführen!"));
    if ((flags & mfKore) && !(systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fKore))
        throw Exception(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Kore\" ausgewählt sein!"));
}

// Finds an entry's flags by name, ignoring case, for callers that have no menu entry at hand. An
// unknown name gives 0, the same as an entry without any demands.
uint32_t TfmMainFibu::MenueRechte(const QString& name)
{
    for (const TMainMenuEntry& e : MainMenuEntries())
        if (name.compare(QString::fromUtf16(e.Name), Qt::CaseInsensitive) == 0)
            return e.Flags;
    return 0;
}

// The order of the steps matters: rights first, so that nothing starts without them, then list
// entries, then the window's own commands, then those of modules. An entry found nowhere ends in
// the notice. Because the own table is asked first, a module cannot replace a command that stands
// in it.
void TfmMainFibu::MenuAktionAusfuehren(QAction* action, uint32_t flags)
{
    MenueRechtePruefen(flags);
    // An entry without the property gives 0 and goes on to the lookup by name.
    if (const int listenId = action->property("ListenId").toInt(); listenId > 0) {
        // The hook may be empty; then the user gets the notice and no call into nothing is made.
        if (const auto& oeffnen = FMainFibuListenDruck())
            return oeffnen(this, int16_t(listenId), flags & mfEinKonto);
        return FMainFibuNichtVerfuegbar(action->text());
    }
    // value() gives a copy, or an empty function for an unknown name. The copy keeps the handler
    // alive even if the command changes the table while it runs.
    if (const auto befehl = fBefehle.value(action->objectName())) {
        // The entry is remembered for the duration of the command and the former value comes back
        // afterwards, also after an exception or in a nested call. The QPointer turns null if the
        // command deletes its own entry.
        const QScopedValueRollback merken(fAusgeloest, QPointer<QAction>(action));
        return befehl();
    }
    if (const auto befehl = FMainFibuModulBefehle().value(action->objectName()))
        return befehl(this);
    FMainFibuNichtVerfuegbar(action->text());
}

void TfmMainFibu::SymboleAnordnen()
{
    // The minimised children in rows along the bottom edge, from the left.
    const int breite = MdiArea->viewport()->width();
    // x is the next free place in the row, unten the row's lower edge and zeile the height of its
    // tallest window so far.
    int x = 0, unten = MdiArea->viewport()->height(), zeile = 0;
    // Creation order gives the windows the same places at each call, regardless of which was used
    // last.
    for (QMdiSubWindow* s : MdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!s->isMinimized() || !s->isVisible())
            continue;
        // With an area 500 wide and windows of 160, three stand at 0, 160 and 320. The fourth
        // would reach 640 and opens a new row, higher by the tallest window of the full one. The
        // test x > 0 keeps a window wider than the area from leaving an empty row behind.
        if (x > 0 && x + s->width() > breite) {
            x = 0;
            unten -= zeile;
            zeile = 0;
        }
        s->move(x, unten - s->height());
        x += s->width();
        zeile = qMax(zeile, s->height());
    }
}

void TfmMainFibu::MinimierenWiederherstellen(bool minimieren)
{
    // The child window is the parent of the control centre's form. The pointer stays null while
    // the control centre is not active, and then no window is treated specially.
    QWidget* regie = Regie1 && Regie1->active() && Regie1->formRegie() ? Regie1->formRegie()->parentWidget() : nullptr;
    // Remembered before the loop, because showing the windows one after another moves the
    // activation.
    QMdiSubWindow* aktiv = MdiArea->activeSubWindow();
    for (QMdiSubWindow* s : MdiArea->subWindowList()) {
        // The control centre is restored in both directions; the others follow the wish.
        if (s == regie || !minimieren) {
            s->show();
            s->showNormal();
        } else {
            s->showMinimized();
        }
    }
    if (!minimieren && aktiv)
        MdiArea->setActiveSubWindow(aktiv);
}

// For a submenu the full key with "|" is needed; an unknown key gives null.
QMenu* TfmMainFibu::HauptMenue(const QString& caption) const { return fMenues.value(caption); }

// Releases a menu with everything below it. The tag is set back to 0 as well, because a leftover
// 98 would keep the released entries out of the menu tree. The pointer must not be null.
void TfmMainFibu::EnableMenu(QMenu* item)
{
    item->menuAction()->setVisible(true);
    item->menuAction()->setEnabled(true);
    item->menuAction()->setProperty("tag", 0);
    for (QAction* a : item->actions()) {
        a->setVisible(true);
        a->setEnabled(true);
        a->setProperty("tag", 0);
        if (a->menu())
            EnableMenu(a->menu());
    }
}

// The service switches come first, the tagging second and the base class last. Tagged too early,
// the in-house administration's menu would keep the mark from its hidden state, as showing it does
// not reset the tag.
void TfmMainFibu::Create()
{
    SetCaption(VeltaraConst::ProductName() + QStringLiteral(" Fibu"));
    fOldTitle = Application().Title();

    // Service mode: every hidden entry becomes reachable and the internal administrator is set.
    if (ProgOrdnerINST.isEmpty())
        ProgOrdnerINST = QCoreApplication::applicationDirPath() + u'/';
    {
        std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
        // The switch counts as set when its text has more than two characters; a missing entry or
        // a short value leaves the menu hidden.
        if (ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("EV"), QString()).size() > 2) {
            fMenues.value(QStringLiteral("&Eigenverwaltung"))->menuAction()->setVisible(true);
            pnPhoneNbr->show();
            // The in-house administration's window says so in its title, also with a client open.
            Application().SetTitle(QStringLiteral("EV ") + ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("EV_NEU"), QString()));
            // ReOpenMandant builds its title from this text, so it is taken again after the
            // change; otherwise the prefix would vanish with the first client.
            fOldTitle = Application().Title();
        }
        if (ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QString()).size() > 2) {
            // The table holds submenus too, so they are released both by their parent's pass and
            // by their own.
            for (QMenu* m : fMenues)
                EnableMenu(m);
            InternerAdmin = true;
        }
    }
    // The bar's own entries are marked here because FMainFibuTag marks what is inside a menu and
    // not the menu itself.
    for (QAction* top : mmMain->actions()) {
        if (!top->isVisible() || !top->isEnabled())
            top->setProperty("tag", FMainFibuTagVersteckt);
        if (top->menu())
            FMainFibuTag(top->menu());
    }

    formCreateError = false;
    try {
        TfmMainShared::Create();
    } catch (EFibuMainFormCreateException& e) {
        // The window is kept after the message; DoShow sees the flag and ends the program.
        formCreateError = true;
        // In an unattended run nobody could answer the message, so the exception goes on to the
        // caller.
        if (!FibuParams().DBSichern.isEmpty() || AutomationStart())
            throw;
        UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
    }
    // The last panel is the document archive's indicator.
    if (auto* bar = findChild<TMainStatusBar*>())
        bar->SetPanelWidth(5, 80);
}

void TfmMainFibu::DoShow()
{
    TfmMainShared::DoShow();
    // Startup ends here if Create failed, before the layout is set for a window that has no
    // database behind it.
    if (formCreateError) {
        ShellTerminate();
        return;
    }
    InitialLayout();
}

// Both folders are filled through the references. If they are not settled, the exception has the
// type that Create turns into a message and an orderly end.
void TfmMainFibu::DatenbankOrdnerPruefen(QString& system, QString& fibu)
{
    if (!DatenbankOrdnerErfragen(ProgBasisOrdnerINST, system, fibu))
        throw EFibuMainFormCreateException(QStringLiteral("System-/Fibudatenbank nicht angelegt!"));
}

// Client 999 is shown by the last part of its folder, all others by their number.
// "C:\Daten\Muster\" is split into "C:", "Daten", "Muster" and an empty part; the empty part is
// dropped and "Muster" remains. With an empty folder the result is "999".
QString TfmMainFibu::MandantAnzeigeNummer(int mandant, const QString& ordner)
{
    if (mandant != 999)
        return QString::number(mandant);
    QStringList parts = QString(ordner).replace(u'\\', u'/').split(u'/');
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts.isEmpty() ? QString::number(mandant) : parts.last();
}

// Changes to the client stored in fMandant. Year, windows and database of the previous client are
// released in this order, each before the thing it depends on. If opening fails, the window is
// left without a client and the exception goes on.
void TfmMainFibu::ReOpenMandant(bool /*withLog*/)
{
    tbAktBuchungsjahr->hide();
    tbCalculator->hide();
    BuchungsjahrUnInit();
    // The lists' records go now, before the client database they read from closes.
    AlleFensterSchliessenUndFreigeben();
    const TShellHooks& hooks = ShellHooks();
    if (hooks.MandantSchliessen && MandantIstOffen())
        hooks.MandantSchliessen();
    // Stays false until the opening has succeeded, so that the calculator bar is not shown in
    // between.
    fMandantOpen = false;

    // The client the log-in chose, from the program-global client list.
    DFibuKl::TMandant m;
    // Status 4 is let through so that a missing client is reported below with its number instead
    // of as a database error.
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(fMandant);
    m.GetPB()->Get(5);
    if (m.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Mandant %1 ist nicht vorhanden!").arg(fMandant));
    QString ordner = m.LOrdner().trimmed();
    const QString nummer = MandantAnzeigeNummer(fMandant, ordner);
    ordner.replace(u'\\', u'/');
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : ProgBasisOrdnerINST;
    // An absolute folder is kept and a relative one is put under the base folder: "mand\m7" with
    // base "/data" gives "/data/mand/m7/". cleanPath removes a closing slash, so it is added again
    // here.
    const QString folder = QDir::cleanPath(QDir(basis).absoluteFilePath(ordner)) + u'/';
    if (!hooks.MandantOeffnen)
        throw Exception(QStringLiteral("Die Mandantendatenbank kann in dieser Version noch nicht geöffnet werden."));
    try {
        if (FibuInfo)
            FibuInfo->SMandant(&m);
        hooks.MandantOeffnen(folder);
        // The title is composed from the stored basic title and not from the current one,
        // otherwise the clients would pile up in it with each change.
        Application().SetTitle(fOldTitle + QStringLiteral(" [") + nummer + u' ' + m.LMatchcode().trimmed()
                               + QStringLiteral(" | ") + fAnmeldename + u']');
    } catch (...) {
        AbortAnyTransaction();
        // An error while closing the half-opened client is swallowed, because the caller needs the
        // one that made the opening fail.
        try {
            if (hooks.MandantSchliessen)
                hooks.MandantSchliessen();
        } catch (...) {
        }
        if (FibuInfo)
            FibuInfo->SMandant(nullptr);
        throw;
    }
    // From here on the client's settings are loaded. The ini switches come before the listeners at
    // the end, so that these already see the final values.
    FMainFibuIniOptionenUebernehmen();
    fMandantOpen = true;
    FMainFibuAfaStartDatumAnpassen();
    tbAktBuchungsjahr->show();
    tbCalculator->setVisible(fmToolCalculator && fRechnerLeiste);
    // The listeners run last and may rely on an open client, the adjusted settings and the visible
    // bars.
    for (const auto& opened : hooks.MandantGeoeffnet)
        opened(*this);
}

void TfmMainFibu::ComServerRegistrierungPruefen(bool ask)
{
    // An automated start must not be held up by a question to the user.
    if (AutomationStart())
        return;
    std::unique_ptr<TIniFile> ini = CreateProgIni(ShellIniName());
    ::ComServerRegistrierungPruefen(ComKlasseLesen(*ini), QCoreApplication::applicationFilePath(), ask,
                                    [](const QString& text) {
                                        return UiServices().MessageDlg(text, mtConfirmation, mbYesNo, 0) == mrYes;
                                    });
}

// One small side is enough: 1920 x 600 counts as small, 801 x 601 does not.
bool TfmMainFibu::KleinerBildschirm(const QSize& screen) { return screen.width() <= 800 || screen.height() <= 600; }

// RechnerEinbauen puts one button into this panel, the "=". Before that, or if the calculator has
// none, the result is null and callers have to test for it.
QPushButton* TfmMainFibu::RechnerErgebnisKnopf() const { return pnCalculator->findChild<QPushButton*>(); }

// Takes the display and the "=" button out of the calculator's form and shows them in the bar. The
// calculator goes on working with the same widgets, so both the form and the bar's panel matter
// when they are freed; see FormDestroy.
void TfmMainFibu::RechnerEinbauen()
{
    // A second call must not move the widgets again or create a second calculator.
    if (fmToolCalculator)
        return;
    fmToolCalculator = TFormBase::CreateForm<TfmCalculator>(this);
    QLineEdit* anzeige = fmToolCalculator->edResult;
    QPushButton* ergebnis = nullptr;
    // The button is recognised by its pad name and its caption. Without a match the bar shows the
    // display alone.
    for (QPushButton* b : fmToolCalculator->findChildren<QPushButton*>())
        if (b->objectName().startsWith(QLatin1String("btPad")) && b->text() == QLatin1String("="))
            ergebnis = b;
    // Taken out of the calculator's layout into the bar; the calculator keeps working on them.
    anzeige->setParent(pnCalculator);
    anzeige->setFixedWidth(140);
    anzeige->move(0, 0);
    anzeige->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(anzeige, &QWidget::customContextMenuRequested, this,
            [this, anzeige](const QPoint& p) { pmCalculatorPopup->popup(anzeige->mapToGlobal(p)); });
    // Adding the action to the display makes Return and Enter work there, since its shortcuts hold
    // for the widget itself.
    anzeige->addAction(miErgebnis);
    anzeige->installEventFilter(new FMainFibuRechnerFehlerAufheben(fmToolCalculator, anzeige));
    const int hoehe = anzeige->sizeHint().height();
    anzeige->setFixedHeight(hoehe);
    if (ergebnis) {
        ergebnis->setParent(pnCalculator);
        // The display is 140 wide, so the button starts at 143 and is 36 wide; the panel below
        // becomes 179 wide. Changing one of these numbers means changing the panel's size too.
        ergebnis->setGeometry(anzeige->width() + 3, 0, 36, hoehe);
        ergebnis->show();
    }
    // Qt hides a widget when its parent changes, so both need an explicit show.
    anzeige->show();
    pnCalculator->setFixedSize(anzeige->width() + 3 + 36, hoehe);
    // Closing every window (a client change) leaves the calculator alone.
    fPermanentFormList.append(fmToolCalculator);
}

// Shows the stored choice as a mark and changes nothing in the registry.
void TfmMainFibu::BelvuBrowserLesen()
{
    QAction* edge = Aktion(QStringLiteral("miBelvumitEDGE"));
    if (!edge)
        return;
    TRegistry reg(TRegRoot::CurrentUser);
    edge->setCheckable(true);
    // A missing key, a missing value or any other browser name leaves the entry without a mark.
    edge->setChecked(reg.OpenKeyReadOnly(QString::fromUtf16(FMainFibuBelvuSchluessel))
                     && reg.ReadString(QStringLiteral("Browser")) == QLatin1String("EDGE"));
}

void TfmMainFibu::WMStartup()
{
    // A registration of this program file that an older version left is renewed.
    if (!FibuParams().UpdContinue)
        ComServerRegistrierungPruefen(true);
    // The menu tree and a list beside it only fit on a small screen with the whole screen.
    if (const QScreen* s = screen(); s && KleinerBildschirm(s->size()))
        setWindowState(windowState() | Qt::WindowMaximized);
    if (GetWaitForm())
        WaitInit(-1, -1, QStringLiteral("Anmeldung..."));
    // The calculator must be there before the base class starts up, because NachAnmeldung and
    // ReOpenMandant show the bar only if it exists.
    RechnerEinbauen();
    TfmMainShared::WMStartup();
    // An unattended run has ended with its task; nobody would read the notice.
    if (Application().Terminated() || !dbMandant)
        return;
    // The base class has returned with a client database at hand, so the export folder can be
    // tended before the notice looks into it.
    FMainFibuExportOrdnerPflegen();
    FMainFibuUpdateHinweisZeigen();
    BelvuBrowserLesen();
}

void TfmMainFibu::TitelAktualisieren() { TfmMainShared::TitelAktualisieren(); }

void TfmMainFibu::ShutdownInt()
{
    // The year's record is released while the database it was read from is still open.
    BuchungsjahrUnInit();
    TfmMainShared::ShutdownInt();
}

void TfmMainFibu::FibuBenutzerPruefen()
{
    // The right is read fresh: an administrator may have changed it meanwhile.
    if (!FibuInfo || !FibuInfo->IstFibuBenutzer())
        throw Exception(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" ausgewählt sein!"));
}

void TfmMainFibu::AktiveBenutzerPruefen()
{
    // Held as a shared pointer so that the manager lives until the check is finished.
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    if (!mgr)
        throw Exception(QStringLiteral("Die Prüfung auf aktive Benutzer ist in dieser Version noch nicht verfügbar."));
    WaitStart();
    // Closes the wait window on each way out, also when the check throws.
    const auto warten = qScopeGuard([] { WaitStop(); });
    WaitInit(0, 0, QStringLiteral("Prüfe auf Aktive Benutzer"));
    mgr->AktiveBenutzerPruefen(true);
}

void TfmMainFibu::InstallationVorbereiten()
{
    TfmMainShared::MandantPfadeLoeschen();
    // The service command "Benutzerdaten (propcoll) löschen" does the second half.
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBenutzerdatenpropcollloeschen"));
    if (!befehl)
        throw Exception(QStringLiteral("\"Benutzerdaten (propcoll) löschen\" ist in dieser Version noch nicht verfügbar."));
    befehl(this);
}

// Follows the same order as ReOpenMandant: the bars are hidden and the year's record is released
// before the base class closes the client.
void TfmMainFibu::MandantSchliessen()
{
    tbAktBuchungsjahr->hide();
    tbCalculator->hide();
    BuchungsjahrUnInit();
    TfmMainShared::MandantSchliessen();
}

// Commands that write call this first; the exception ends them before anything is changed.
void TfmMainFibu::SchreibmodusPruefen()
{
    if (glbReadOnlyMode)
        throw Exception(QStringLiteral("Für Präsentations-Benuzter nicht erlaubt.\n"
                                       "Bei den Berechtigungen des Benutzers muss Fibu, Kore oder Afa ausgewählt sein!"));
}

bool TfmMainFibu::WMQueryEndSessionFibu()
{
    // No automation server yet: nothing to disconnect before the shell decides.
    return WMQueryEndSession();
}

void TfmMainFibu::WMEndSessionFibu(bool ending)
{
    // The session's end still aborts open transactions and closes the databases, so that no
    // half-written booking and no open file outlives the process.
    WMEndSession(ending);
}

QString TfmMainFibu::AusnahmeDateiName()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a standard place for data the usual folder below the home directory is taken, so
    // there is a file name to write to in any case.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/Veltara/Bravell.exc");
}

void TfmMainFibu::stInfoDblClick(int panel)
{
    // Panel 5 is the archive's indicator. While no archive is active the double click goes on to
    // the base class.
    if (panel == 5 && glbBelegArchivAktiv) {
        BelegarchivInfoAnzeigen();
        return;
    }
    if (panel == 2) {
        // This record manager keeps no call counters and writes no call trace.
        UiServices().MessageDlg(QStringLiteral("Die Aufzeichnung der Datenbankaufrufe ist in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return;
    }
    TfmMainShared::stInfoDblClick(panel);
}

void TfmMainFibu::BelegarchivInfoAnzeigen()
{
    // The archive plug-in describes its configuration; without it the text stays empty.
    const QString konfiguration = glbActionMgr()->CallPublicFunction(QStringLiteral("PPGetArchivConfigNiceString")).toString();
    const QString text = QStringLiteral("glbBelegArchivAktiv: ") + (glbBelegArchivAktiv ? QStringLiteral("True") : QStringLiteral("False"))
                         + QStringLiteral("\r\n") + konfiguration;
    UiServices().MessageDlg(text, mtInformation, mbOKOnly, 0);
    // This exception is not thrown. It serves as the carrier with which the text gets into the
    // log.
    const Exception info(QStringLiteral("info"));
    LogException(&info, text);
}

namespace {

// Writes the last words of a failed shutdown to a file, as the window can no longer show them.
void FMainFibuAusnahmeSichern(const std::exception& e)
{
    QStringList lines {QString::fromUtf8(e.what())};
    GetExceptionInfos(lines);
    // Errors of the record manager carry a context with status, operation, file and table; other
    // exceptions are written with their text and the general information alone.
    if (const auto* mk = dynamic_cast<const EMkError*>(&e); mk && mk->Context()) {
        const TMkContext& c = *mk->Context();
        lines << QStringLiteral("Status: ") + c.GetStatStr() << QStringLiteral("OP: ") + c.GetOpStr()
              << QStringLiteral("File: ") + c.fFileName << QStringLiteral("Table: ") + c.fTableName;
    }
    const QString name = TfmMainFibu::AusnahmeDateiName();
    QDir().mkpath(QFileInfo(name).absolutePath());
    QFile file(name);
    // Truncate makes the file hold the latest failure and not a history. If it cannot be opened
    // the step is passed over, because the program is ending anyway.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(StrToAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

} // namespace

// Undoes what the constructor and the startup handed out: first the calculator, then the base
// class, and at the end the global callbacks. The last part stands outside the try block, so it
// also runs after an error in the base class.
void TfmMainFibu::FormDestroy()
{
    try {
        if (fmToolCalculator) {
            // Its display and result button live in the bar but are the calculator's.
            fPermanentFormList.removeAll(fmToolCalculator);
            // The moved widgets are children of the bar's panel now and would outlive the
            // calculator, with their handlers still pointing to it. They are deleted first.
            qDeleteAll(pnCalculator->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
            // The member is set to null before the deletion, so code that runs meanwhile does not
            // find a dying calculator.
            delete std::exchange(fmToolCalculator, nullptr);
        }
        TfmMainShared::FormDestroy();
    } catch (const std::exception& e) {
        // The program is ending: the details go to a file, and no database stays open behind it.
        FMainFibuAusnahmeSichern(e);
        // After a failure the databases are closed one by one, from the client's up to the
        // system's.
        DMandant::CloseDB();
        DFibu::CloseDB();
        DSystem::CloseDB();
        // The plug-ins' services must not outlive the window that handed them out.
        try {
            UnloadLatePlugins();
            UnloadEarlyPlugins();
        } catch (const std::exception&) {
        }
    }
    // The settings object is freed if it still is the one this window created; one of another type
    // put in its place stays.
    if (dynamic_cast<TFIBUSharedMandantSysEinst*>(sharedMandantSysEinst))
        FreeSharedMandantSysEinst();
    // The callbacks below capture this window and would be called on freed memory if they stayed.
    glbQuestionMgr().OnReadState = nullptr;
    glbQuestionMgr().OnWriteState = nullptr;
    TCustomDateEdit::RegisterGlbRefDate({});
    DMandant::InitAktBuchungsjahr = nullptr;
    DMandant::UnInitAktBuchungsjahr = nullptr;
}

// ------------------------------------------------------------------------------ fiscal year

void TfmMainFibu::BuchungsjahrAufbauen()
{
    edBuchungsJahr = new QComboBox(tbAktBuchungsjahr);
    edBuchungsJahr->setObjectName(QStringLiteral("edBuchungsJahr"));
    edBuchungsJahr->setEditable(false);
    edBuchungsJahr->setEnabled(false);
    edBuchungsJahr->setMinimumContentsLength(23);
    tbAktBuchungsjahr->addWidget(edBuchungsJahr);
    lbAktWEH = new QLabel(tbAktBuchungsjahr);
    lbAktWEH->setObjectName(QStringLiteral("lbAktWEH"));
    tbAktBuchungsjahr->addWidget(lbAktWEH);
    // activated comes from a choice by the user and not from setCurrentIndex, so filling the box
    // does not change the year.
    connect(edBuchungsJahr, &QComboBox::activated, this,
            [this](int i) { TApplication::Instance().Guard(this, [this, i] { edBuchungsJahrSelect(i); }); });

    // The client database follows the current fiscal year through these two.
    DMandant::InitAktBuchungsjahr = [this] { BuchungsjahrInit(false); };
    // FormDestroy takes both back, as they capture the window.
    DMandant::UnInitAktBuchungsjahr = [this] { BuchungsjahrUnInit(); };

    // The bar stands left of the menu tree and the windows, over their whole height.
    if (auto* vl = qobject_cast<QVBoxLayout*>(layout())) {
        // The index is read before the menu area is taken out, so the new container gets exactly
        // its place and its share of the height.
        const int index = vl->indexOf(spMenuTree);
        auto* pnBuchungsjahr = new QWidget(this);
        pnBuchungsjahr->setObjectName(QStringLiteral("pnBuchungsjahr"));
        auto* hl = new QHBoxLayout(pnBuchungsjahr);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->setSpacing(0);
        vl->removeWidget(spMenuTree);
        imBuchungsjahr = new FMainFibuBJBalken(this, pnBuchungsjahr);
        hl->addWidget(imBuchungsjahr);
        hl->addWidget(spMenuTree, 1);
        vl->insertWidget(index, pnBuchungsjahr, 1);
    }

    // The number is the rank in the list of years, youngest first: 0, 1 and 2.
    fBefehle.insert(QStringLiteral("acBJWechselJuengstes"), [this] { BJWechselNachRang(0); });
    fBefehle.insert(QStringLiteral("acBJWechselVorjahr"), [this] { BJWechselNachRang(1); });
    fBefehle.insert(QStringLiteral("acBJWechselVorVorjahr"), [this] { BJWechselNachRang(2); });
    fBefehle.insert(QStringLiteral("acBuchungsjahrWechsel"), [this] {
        // The selection box lists every fiscal year of the client.
        if (!fBJInitialisiert)
            return;
        edBuchungsJahr->setFocus();
        edBuchungsJahr->showPopup();
    });
    fBefehle.insert(QStringLiteral("acBuchungsjahrNeu"), [this] { BuchungsjahrNeu(); });
    fBefehle.insert(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"), [this] { BuchungsjahrEditor(); });
    fBefehle.insert(QStringLiteral("acBJBelegdatumssperre"), [this] { BJBelegdatumssperre(); });
    // Both commands run through the clients with the same method; the argument chooses the removal
    // of empty forms.
    fBefehle.insert(QStringLiteral("miExtrasSonstigesAlleMandantenkonvertieren"), [this] { AlleMandantenKonvertieren(false); });
    fBefehle.insert(QStringLiteral("miInternLeereGlbFormulareLoeschen"), [this] { AlleMandantenKonvertieren(true); });
    for (const char* name : {"acBJWechselJuengstes", "acBJWechselVorjahr", "acBJWechselVorVorjahr"})
        if (QAction* a = Aktion(QString::fromLatin1(name)))
            a->setCheckable(true);
}

// Called when a client opens. A client without any year gets one first: the current calendar year
// without asking when istEAUebernahme is set, otherwise through the dialog. The result tells
// whether the client can work with a current year.
bool TfmMainFibu::BuchungsjahrInit(bool istEAUebernahme)
{
    bool result = true;
    // One year is enough for this test, so the list is limited to one entry.
    if (FMainFibuBJ::Buchungsjahre(1).isEmpty()) {
        if (istEAUebernahme) {
            FMainFibuBJ::KalenderjahrAnlegen(UiServices().Now().date());
        } else {
            const auto& dialog = FMainFibuBJ::BuchungsjahrDialoge().Dialog;
            if (!dialog) {
                UiServices().MessageDlg(QStringLiteral("Das Anlegen eines Buchungsjahres ist in dieser Version noch nicht verfügbar."),
                                        mtInformation, mbOKOnly, 0);
                result = false;
            } else {
                result = dialog(0, QDate(), false, false);
            }
        }
    }
    // The current year is kept per user, so without a user there is none to choose.
    if (!systemInfo || !systemInfo->Benutzer())
        return false;
    edBuchungsJahr->setEnabled(true);
    AktBJSetzen(FMainFibuBJ::checkAktBuchungsjahr(systemInfo->Benutzer()->fID));
    // Set before the display is refreshed, because BuchungsjahrAnzeigen returns at once while the
    // flag is false.
    fBJInitialisiert = true;
    BuchungsjahrAnzeigen(false);
    // The quick fiscal-year entries name the opened client's years.
    ReInitBJWechselActions();
    // A year found in spite of a refused dialog still gives false, and so does a client without a
    // current year.
    return result && fAktBJ != 0;
}

// Replaces the current year's record. With id 0 or a year that cannot be read, AktBuchungsJahr is
// null afterwards, so users of the global pointer have to test it.
void TfmMainFibu::AktBJSetzen(int32_t id)
{
    fAktBJ = id;
    // Every booking, balance and list of the client works in this year.
    if (AktBuchungsJahr == fAktBuchungsjahr.get())
        AktBuchungsJahr = nullptr;
    // The global pointer is taken back above before the record it names is freed here. Whoever
    // kept a copy of the pointer must fetch it again after a change of year.
    fAktBuchungsjahr.reset();
    if (id == 0)
        return;
    auto bj = std::make_unique<TBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4});
    bj->SetKeyID(id);
    bj->GetPB()->Get(5);
    if (bj->GetPB()->status() != 0)
        return;
    // The new record is published after a successful read, so the global pointer does not name an
    // unread one.
    fAktBuchungsjahr = std::move(bj);
    AktBuchungsJahr = fAktBuchungsjahr.get();
}

// May be called repeatedly; closing, changing and shutting down all come through here. The first
// call clears the display, the next ones find the flag false and return true.
bool TfmMainFibu::BuchungsjahrUnInit()
{
    // The year's record goes with its client, also when it was set without the year box.
    AktBJSetzen(0);
    if (!fBJInitialisiert)
        return true;
    fBJInitialisiert = false;
    // Without a text there is nothing to paint, and the bar is hidden as well.
    fBalkenText.clear();
    if (imBuchungsjahr)
        imBuchungsjahr->hide();
    edBuchungsJahr->clear();
    edBuchungsJahr->setEnabled(false);
    lbAktWEH->clear();
    return true;
}

void TfmMainFibu::BuchungsjahrBoxFuellen()
{
    // The box lists the years youngest first and shows the user's year.
    const QSignalBlocker block(edBuchungsJahr);
    edBuchungsJahr->clear();
    // If the current year is not in the list, -1 leaves the box without a selection instead of
    // showing a wrong year.
    int aktuell = -1;
    for (const FMainFibuBJ::TBJ& bj : FMainFibuBJ::Buchungsjahre()) {
        if (bj.ID == fAktBJ)
            aktuell = edBuchungsJahr->count();
        // The year's ID travels as the item's data; edBuchungsJahrSelect reads it from there and
        // does not depend on the text.
        edBuchungsJahr->addItem(FMainFibuBJ::VonBisText(bj), bj.ID);
    }
    edBuchungsJahr->setCurrentIndex(aktuell);
}

// Brings everything that shows the year up to date: currency label, box, title, bar and the marks
// of the quick entries. It reads fresh from the database, so it can be called after any change.
void TfmMainFibu::BuchungsjahrAnzeigen(bool /*force*/)
{
    if (!fBJInitialisiert)
        return;
    // The home currency is the company's primary currency; unknown without a company record.
    QString waehrung;
    bool einAus = false;
    {
        TBaseFirma f;
        f.SetKeyID(0);
        f.GetPB()->SetStatusFilter({4});
        f.GetPB()->Get(5);
        if (f.GetPB()->status() == 0) {
            einAus = f.fEinAus_Modus;
            TBaseWaehrung w;
            w.SetKeyID(f.fWaehrung_Pri_ID);
            w.GetPB()->SetStatusFilter({4});
            w.GetPB()->Get(5);
            // The ID 0 means no currency was chosen; then the result of the read does not count
            // and the name stays empty.
            if (f.fWaehrung_Pri_ID != 0 && w.GetPB()->status() == 0)
                waehrung = w.LBezeichnung().trimmed();
        }
    }
    lbAktWEH->setText(waehrung.isEmpty() ? QString() : QStringLiteral("  in ") + waehrung + u' ');
    // The box is refilled before the year is looked up, so it is right even if no year is found
    // below.
    BuchungsjahrBoxFuellen();
    TitelAktualisieren();
    const FMainFibuBJ::TBJ bj = FMainFibuBJ::Buchungsjahr(fAktBJ);
    // An ID of 0 stands for a year that was not found; the bar then has no text.
    if (bj.ID == 0) {
        fBalkenText.clear();
        return;
    }
    fBalkenText = FMainFibuBJ::BalkenText(bj, waehrung, einAus);
    if (imBuchungsjahr) {
        imBuchungsjahr->show();
        imBuchungsjahr->update();
    }
    const QList<FMainFibuBJ::TBJ> jahre = FMainFibuBJ::Buchungsjahre(3);
    const char* namen[] = {"acBJWechselJuengstes", "acBJWechselVorjahr", "acBJWechselVorVorjahr"};
    // With the years 2024, 2023, 2022 and 2023 as the current one, the second entry gets the mark.
    // Entries beyond the existing years lose theirs, and a mark flipped by a mere click is
    // corrected here.
    for (int i = 0; i < 3; ++i)
        if (QAction* a = Aktion(QString::fromLatin1(namen[i])))
            a->setChecked(i < jahre.size() && jahre.at(i).ID == fAktBJ);
}

// Has to be called after each change to the list of years, because the quick entries follow the
// three youngest ones.
void TfmMainFibu::ReInitBJWechselActions()
{
    FMainFibuBJ::ReInitBJWechselActions(Aktion(QStringLiteral("acBJWechselJuengstes")),
                                        Aktion(QStringLiteral("acBJWechselVorjahr")),
                                        Aktion(QStringLiteral("acBJWechselVorVorjahr")));
    // The years switch the entries on and off; an entry locked for the user stays locked.
    if (TMenuebaum* tree = FMainSharedKomponenten::Menuebaum(*this))
        for (const char* name : {"acBJWechselVorjahr", "acBJWechselVorVorjahr"})
            if (QAction* a = Aktion(QString::fromLatin1(name)))
                tree->ZustandSetzen(a, a->isEnabled(), a->isVisible());
}

// Collects the windows that have to hear of a change of year: the children of the main window and
// the visible free-standing forms.
QList<QWidget*> TfmMainFibu::BJFenster() const
{
    QList<QWidget*> list;
    for (QMdiSubWindow* s : MdiArea->subWindowList())
        if (s->widget())
            list.append(s->widget());
    // The main window itself, hidden forms, widgets that are no forms of the program and windows
    // already in the list are passed over.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && qobject_cast<TFormBase*>(w) && w->isVisible() && !list.contains(w))
            list.append(w);
    return list;
}

// Changes the user's year. FMainFibuBJ does the change with the open windows and gives the new ID
// back through the callback, so the record is set at the moment it chooses. Afterwards the stored
// year is compared, as it may not be the wanted one.
void TfmMainFibu::ChangeBJTo(int32_t buchungsjahr)
{
    if (!fBJInitialisiert || !systemInfo || !systemInfo->Benutzer())
        return;
    FMainFibuBJ::ChangeBJTo(systemInfo->Benutzer()->fID, buchungsjahr, BJFenster(), [this](int32_t id) { AktBJSetzen(id); });
    // The year the windows were told of stays the same record; only a year the change did not
    // set (the user's record named another) is read anew.
    if (const int32_t jetzt = FMainFibuBJ::checkAktBuchungsjahr(systemInfo->Benutzer()->fID); jetzt != fAktBJ)
        AktBJSetzen(jetzt);
    // Refreshes even when the change did not take place, which puts box and marks back to the year
    // that really applies.
    BuchungsjahrAnzeigen(true);
}

void TfmMainFibu::edBuchungsJahrSelect(int index)
{
    // An index without data gives 0 and is ignored, as is choosing the current year again.
    const int32_t id = edBuchungsJahr->itemData(index).toInt();
    if (id == 0 || id == fAktBJ)
        return;
    ChangeBJTo(id);
}

void TfmMainFibu::BJWechselNachRang(int rang)
{
    // One more year than the rank is asked for: rank 1 needs two years. If the client has fewer,
    // the display is refreshed, because the click has already changed the entry's mark.
    const QList<FMainFibuBJ::TBJ> jahre = FMainFibuBJ::Buchungsjahre(rang + 1);
    if (jahre.size() > rang)
        ChangeBJTo(jahre.at(rang).ID);
    else
        BuchungsjahrAnzeigen(false);
}

void TfmMainFibu::BuchungsjahrNeu()
{
    const auto& dialog = FMainFibuBJ::BuchungsjahrDialoge().Dialog;
    if (!dialog) {
        FMainFibuNichtVerfuegbar(QStringLiteral("Neues Buchungsjahr..."));
        return;
    }
    const QList<FMainFibuBJ::TBJ> jahre = FMainFibuBJ::Buchungsjahre(1);
    bool budget = false;
    // The youngest year supplies the proposal: if it ends on 31 Dec 2024, the new one starts on 1
    // Jan 2025, and its budget setting is taken over. Without a year the start stays an empty
    // date.
    if (!jahre.isEmpty()) {
        TBaseBuchungsjahr r;
        r.SetKeyID(jahre.first().ID);
        r.GetPB()->Get(5);
        budget = r.fKoreBudgetNeu;
    }
    // If the dialog returns false the list of years is unchanged and the entries can stay as they
    // are.
    if (dialog(0, jahre.isEmpty() ? QDate() : jahre.first().Bis.addDays(1), budget, false))
        ReInitBJWechselActions();
}

// The tests run from the right to the open window before the editor starts, and each failing one
// stops with its own message.
void TfmMainFibu::BuchungsjahrEditor()
{
    if (!(systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator))
        throw Exception(QStringLiteral("Buchungsjahr kann nur von Administratoren geändert werden!"));
    SchreibmodusPruefen();
    // The editor moves bookings between the years under a voucher being typed.
    for (QWidget* w : BJFenster())
        if (w->objectName() == QLatin1String("fmBuchenD"))
            throw Exception(QStringLiteral("Bitte zuerst Buchungserfassung schließen!"));
    const auto& editor = FMainFibuBJ::BuchungsjahrDialoge().Editor;
    if (!editor) {
        FMainFibuNichtVerfuegbar(QStringLiteral("Buchungsjahr Editor..."));
        return;
    }
    editor();
    // The editor may have changed the year in use or removed it. The record is therefore read anew
    // even if the ID is the same, and entries and display follow.
    if (systemInfo && systemInfo->Benutzer())
        AktBJSetzen(FMainFibuBJ::checkAktBuchungsjahr(systemInfo->Benutzer()->fID));
    ReInitBJWechselActions();
    BuchungsjahrAnzeigen(true);
}

void TfmMainFibu::BJBelegdatumssperre()
{
    const auto& dialog = FMainFibuBJ::BuchungsjahrDialoge().Dialog;
    if (!dialog) {
        FMainFibuNichtVerfuegbar(QStringLiteral("Belegdatumssperre..."));
        return;
    }
    // The last argument opens the dialog for the date lock of an existing year; with true the
    // first argument names that year, and without a current year nothing opens.
    if (fAktBJ != 0 && dialog(fAktBJ, QDate(), false, true))
        ReInitBJWechselActions();
}

// y is the place of the press. On the text the year box opens, below it the click shows or hides
// the menu tree. With a text 150 long, y up to 160 counts as text.
void TfmMainFibu::BalkenGeklickt(int y)
{
    if (fBJInitialisiert && y <= static_cast<FMainFibuBJBalken*>(imBuchungsjahr)->TextHoehe()) {
        edBuchungsJahr->setFocus();
        edBuchungsJahr->showPopup();
        return;
    }
    pnMenuTree->setVisible(!pnMenuTree->isVisible());
}

// The list is created at the first call, so modules may register from static initialisers whatever
// their order. The window runs the entries while it builds its menu, so later additions have no
// effect on it.
std::vector<std::function<void(TfmMainFibu&)>>& FMainFibuMenueErgaenzungen()
{
    static std::vector<std::function<void(TfmMainFibu&)>> ergaenzungen;
    return ergaenzungen;
}

// Empty until a module sets it; callers test it before the call.
std::function<void(TfmMainFibu& main, const QString& nummer)>& FMainFibuTelefonSuche()
{
    static std::function<void(TfmMainFibu&, const QString&)> hook;
    return hook;
}

// The keys are the object names of menu entries. The table is read at each click, so a module may
// also register after the window has been built.
QHash<QString, std::function<void(TfmMainFibu*)>>& FMainFibuModulBefehle()
{
    static QHash<QString, std::function<void(TfmMainFibu*)>> befehle;
    return befehle;
}

// Takes the window, the list's number and whether the entry asks for a single account. While it is
// empty, list entries answer with the notice.
std::function<void(TfmMainFibu*, int16_t, bool)>& FMainFibuListenDruck()
{
    static std::function<void(TfmMainFibu*, int16_t, bool)> oeffnen;
    return oeffnen;
}
