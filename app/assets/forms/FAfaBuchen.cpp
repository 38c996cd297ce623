/*
 * Lets the user tick which months of the current fiscal year are to have their depreciation
 * postings deleted or created, and runs the posting. Load builds a TManyAfaManager whose list of
 * months fills the rows, the chosen rhythm decides which rows may be posted, and Save writes the
 * ticks back into that list before the run. A row and a list entry belong together by index, so
 * both must keep the same order. One window is open at a time, tracked by a file-wide pointer. The
 * rhythm is kept in a profile under the object name of its radio button.
 */
#include "app/assets/forms/FAfaBuchen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/Application.h"
#include "base/utils/Rtl.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/ProfileMgr.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// A QPointer turns null by itself when the window is destroyed, so Offen does not return a
// dangling pointer.
QPointer<TfmAfaBuchen> offenesFenster;

// The rhythm is one setting of the client, shared by its users.
const QString kProfil = QStringLiteral("AFABuchen");
constexpr int kProfilGruppe = 1;

} // namespace

TfmAfaBuchen::TfmAfaBuchen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAfaBuchen"));
    SetCaption(QStringLiteral("AfA Buchen"));
    auto* haupt = new QVBoxLayout(this);

    auto* raster = new QGridLayout;
    haupt->addLayout(raster);
    const char* spalten[] = {"Monat", "Buchungen vorhanden", "Buchungen löschen", "Buchungen erstellen"};
    for (int s = 0; s < 4; ++s)
        raster->addWidget(new QLabel(QString::fromUtf8(spalten[s]), this), 0, s);
    // All twelve rows are built once; Load fills as many as the year has months and disables the
    // rest.
    for (int i = 0; i < Zeilen; ++i) {
        const QString n = QString::number(i + 1);
        edDatum[size_t(i)] = new QLineEdit(this);
        edDatum[size_t(i)]->setObjectName(QStringLiteral("edDatum") + n);
        edDatum[size_t(i)]->setReadOnly(true);
        edDatum[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        edDatum[size_t(i)]->setMaximumWidth(90);
        cbBuchungen[size_t(i)] = new QCheckBox(this);
        cbBuchungen[size_t(i)]->setObjectName(QStringLiteral("cbBuchungen") + n);
        // Shows only what the journal holds.
        cbBuchungen[size_t(i)]->setAttribute(Qt::WA_TransparentForMouseEvents);
        cbBuchungen[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        cbLoeschen[size_t(i)] = new QCheckBox(this);
        cbLoeschen[size_t(i)]->setObjectName(QStringLiteral("cbLoeschen") + n);
        cbBuchen[size_t(i)] = new QCheckBox(this);
        cbBuchen[size_t(i)]->setObjectName(QStringLiteral("cbBuchen") + n);
        raster->addWidget(edDatum[size_t(i)], i + 1, 0);
        raster->addWidget(cbBuchungen[size_t(i)], i + 1, 1);
        raster->addWidget(cbLoeschen[size_t(i)], i + 1, 2);
        raster->addWidget(cbBuchen[size_t(i)], i + 1, 3);
        // The clicked signal comes from the user only, not from setChecked, so ticks set by code
        // do not start the handler.
        ConnectGuarded(cbBuchen[size_t(i)], &QCheckBox::clicked, [this, i] { buchenGeklickt(i); });
    }

    gbBuchungen = new QGroupBox(QStringLiteral("Buchungen"), this);
    gbBuchungen->setObjectName(QStringLiteral("gbBuchungen"));
    auto* gl = new QHBoxLayout(gbBuchungen);
    auto knopf = [&](QRadioButton*& rb, const char* name, const char* text) {
        rb = new QRadioButton(QString::fromUtf8(text), gbBuchungen);
        rb->setObjectName(QString::fromLatin1(name));
        gl->addWidget(rb);
    };
    knopf(rbJaehrlich, "rbJaehrlich", "Jährlich");
    knopf(rbHalbjaehrlich, "rbHalbjaehrlich", "Halbjährlich");
    knopf(rbQuartal, "rbQuartal", "Quartal");
    knopf(rbMonatlich, "rbMonatlich", "Monatlich");
    rbQuartal->setVisible(false);
    // Checked before the signals are connected, so this first choice triggers nothing.
    rbJaehrlich->setChecked(true);
    for (QRadioButton* rb : {rbJaehrlich, rbHalbjaehrlich, rbQuartal, rbMonatlich})
        ConnectGuarded(rb, &QRadioButton::toggled, [this, rb] {
            // A change of rhythm fires toggled twice, for the button going off and for the one
            // going on. Only the latter acts, so the rhythm is applied once.
            if (rb->isChecked())
                rhythmusAnwenden();
        });
    haupt->addWidget(gbBuchungen);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    haupt->addLayout(knoepfe);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    // The window lives among the main window's children: its keys act while it has the focus.
    auto* menu = new QMenu(this);
    QAction* ok = FensterAktion(this, this, menu, "miOk", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12), Qt::WidgetWithChildrenShortcut);
    QAction* schliessen = FensterAktion(this, this, menu, "miSchliessen", QStringLiteral("&Schließen"), QKeySequence(Qt::Key_Escape),
                                        Qt::WidgetWithChildrenShortcut);
    ConnectGuarded(ok, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(schliessen, &QAction::triggered, [this] { DoCancel(); });
    setContextMenuPolicy(Qt::ActionsContextMenu);

    SetMode(dmChange);
    activeControls->activeAtChange = nbOk;
}

TfmAfaBuchen::~TfmAfaBuchen() = default;

TfmAfaBuchen* TfmAfaBuchen::Offen() { return offenesFenster.data(); }

// An open window is shown, raised and focused as it is, without loading it again, so the user's
// ticks survive. Otherwise a new one is created and loaded.
TfmAfaBuchen* TfmAfaBuchen::OeffnenOderZeigen()
{
    TFormBase* main = Application().MainForm();
    if (TfmAfaBuchen* f = Offen()) {
        f->FrameWidget()->show();
        f->FrameWidget()->raise();
        // The frame differs from the form only if the form sits in a frame of its own, and only
        // then is there a subwindow to activate.
        if (main && main->MdiClient() && f->FrameWidget() != f)
            main->MdiClient()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->FrameWidget()));
        f->setFocus(Qt::OtherFocusReason);
        return f;
    }
    // The pointer owns the window until ShowData has returned. If loading throws, the window is
    // deleted and offenesFenster stays unset.
    std::unique_ptr<TfmAfaBuchen> neu(CreateModless<TfmAfaBuchen>(main, main));
    neu->ShowData(dmChange);
    TfmAfaBuchen* f = neu.release();
    offenesFenster = f;
    // Centred over the area it is shown in.
    if (QWidget* rahmen = f->FrameWidget(); rahmen && rahmen->parentWidget())
        rahmen->move(rahmen->parentWidget()->rect().center() - rahmen->rect().center());
    return f;
}

// Gives 0 before the first Load and never more than the window has rows: 7 entries give 7, 13
// would give 12. Loops that index both the rows and the list rely on this bound.
int TfmAfaBuchen::zeilenAnzahl() const { return fManager ? int(std::min<size_t>(fManager->BuchenConfigList().size(), Zeilen)) : 0; }

void TfmAfaBuchen::Load()
{
    // Each load starts with a new manager, so nothing from an earlier run is carried over.
    fManager = std::make_unique<TManyAfaManager>();
    fManager->KostenstellenAufteilung = true;
    fManager->KstAufteilungNachSachkonto = true;
    fManager->SBuchungsjahr(AktBuchungsJahr);
    if (MandantDivEinstellung) {
        fManager->SKategorie(MandantDivEinstellung->LAFA_Kategorie());
        fManager->Belegart_ID = MandantDivEinstellung->LAfaBuchungsBelegart_ID();
    }
    // The list is read only after the year, the category and the document type have been handed to
    // the manager.
    const int n = zeilenAnzahl();
    for (int i = 0; i < Zeilen; ++i) {
        const bool da = i < n;
        for (QWidget* w : std::initializer_list<QWidget*> {edDatum[size_t(i)], cbBuchungen[size_t(i)], cbLoeschen[size_t(i)], cbBuchen[size_t(i)]})
            w->setEnabled(da);
        // A row beyond the list gets a null pointer and is emptied. With 7 months, rows 8 to 12
        // show no date and no tick and are disabled.
        const TAfaBuchenConfig* c = da ? &fManager->BuchenConfigList()[size_t(i)] : nullptr;
        edDatum[size_t(i)]->setText(c ? c->Belegdatum.ToDate().toString(QStringLiteral("MM.yyyy")) : QString());
        cbBuchungen[size_t(i)]->setChecked(c && c->Buchungen);
        cbLoeschen[size_t(i)]->setChecked(false);
        cbBuchen[size_t(i)]->setChecked(false);
    }
    // Half years and quarters only for a calendar year.
    const TBuchungsjahr* bj = fManager->Buchungsjahr();
    // From 01.01.2024 to 31.12.2024 passes the test. From 01.07.2023 to 30.06.2024 fails, as do a
    // short year and a missing one, because the dates are then not the first and last day of one
    // calendar year.
    const QDate von = bj ? bj->LVon_Datum().ToDate() : QDate(), bis = bj ? bj->LBis_Datum().ToDate() : QDate();
    const bool kalenderjahr = bj && von.year() == bis.year() && von.month() == 1 && von.day() == 1 && bis.month() == 12 && bis.day() == 31;
    rbHalbjaehrlich->setEnabled(kalenderjahr);
    rbQuartal->setEnabled(kalenderjahr);
    // A rhythm that is no longer allowed must not stay checked, since the rows and the posting
    // mode are derived from the checked button.
    if (!kalenderjahr && (rbHalbjaehrlich->isChecked() || rbQuartal->isChecked()))
        rbJaehrlich->setChecked(true);
    // Called directly, because toggled does not fire when the checked button stays the same. The
    // stored rhythm comes last and replaces this one if its button is enabled.
    rhythmusAnwenden();
    profilLaden();
}

void TfmAfaBuchen::FormShow()
{
    TFormBaseDetail::FormShow();
    // Until here the delete boxes stay unticked; from now on each change of rhythm ticks them for
    // all months.
    fGezeigt = true;
}

void TfmAfaBuchen::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    // Cleared on closing already, as the window object may live on for a while and must not be
    // brought back by OeffnenOderZeigen.
    if (offenesFenster == this)
        offenesFenster = nullptr;
}

// Tells whether the rhythm lets a row be posted. For a year from January to December with 12 rows,
// monthly allows all of them, quarterly March, June, September and December, and yearly only row
// index 11. Half-yearly allows December, and June as well if the half-year date lies in June and
// the year is depreciated in whole years.
bool TfmAfaBuchen::buchenErlaubt(int zeile) const
{
    const int n = zeilenAnzahl();
    if (zeile >= n)
        return false;
    if (rbMonatlich->isChecked())
        return true;
    const bool letzte = zeile == n - 1;
    if (rbJaehrlich->isChecked())
        return letzte;
    const QDate monat = fManager->BuchenConfigList()[size_t(zeile)].Belegdatum.ToDate();
    // Goes by the calendar month, not by the position in the year: 6 % 3 is 0 and passes, 7 % 3 is
    // 1 and does not. That fits because Load enables quarters only for a calendar year.
    if (rbQuartal->isChecked())
        return monat.month() % 3 == 0;
    // Half-yearly: the year's last month, and for a year depreciated in whole years the month of
    // its half-year date.
    if (letzte)
        return true;
    const TBuchungsjahr* bj = fManager->Buchungsjahr();
    if (!bj || bj->LAfaModus_Nr() != amGanzjaehrig)
        return false;
    const QDate halb = bj->LHalbjahresdatum().ToDate();
    // Year and month must match; the day does not matter.
    return halb.isValid() && halb.year() == monat.year() && halb.month() == monat.month();
}

void TfmAfaBuchen::rhythmusAnwenden()
{
    // The radio buttons can fire before the first Load, when there is no list yet.
    if (!fManager)
        return;
    fSetzt = true;
    // Resets the flag on every way out, as buchenGeklickt ignores clicks for as long as it is set.
    const auto ende = qScopeGuard([this] { fSetzt = false; });
    const int n = zeilenAnzahl();
    for (int i = 0; i < n; ++i) {
        const bool erlaubt = buchenErlaubt(i);
        cbBuchen[size_t(i)]->setEnabled(erlaubt);
        // A disabled box must not keep its tick, because Save reads the tick and not the enabled
        // state.
        if (!erlaubt)
            cbBuchen[size_t(i)]->setChecked(false);
        if (fGezeigt)
            cbLoeschen[size_t(i)]->setChecked(true);
    }
    // The first month open for posting that has no postings yet is proposed, none after it.
    bool vorgeschlagen = false;
    // With monthly posting and January to March already posted, April is ticked and May to
    // December are unticked. An open row before the proposal that already has postings keeps the
    // tick it had.
    for (int i = 0; i < n; ++i) {
        if (vorgeschlagen)
            cbBuchen[size_t(i)]->setChecked(false);
        else if (cbBuchen[size_t(i)]->isEnabled() && !fManager->BuchenConfigList()[size_t(i)].Buchungen) {
            cbBuchen[size_t(i)]->setChecked(true);
            vorgeschlagen = true;
        }
    }
}

// Runs after the box has changed, so an unticked box means the user took the month out, and the
// others stay as they are. With January posted, ticking April also ticks February and March, while
// January is left alone.
void TfmAfaBuchen::buchenGeklickt(int zeile)
{
    if (fSetzt || !fManager || !cbBuchen[size_t(zeile)]->isChecked())
        return;
    // A month is posted only with the open months before it.
    for (int i = 0; i < zeile; ++i)
        if (cbBuchen[size_t(i)]->isEnabled() && !fManager->BuchenConfigList()[size_t(i)].Buchungen)
            cbBuchen[size_t(i)]->setChecked(true);
}

// The order matters: the backup question comes before anything is changed, then the ticks and the
// rhythm go into the manager, then the run starts. An exception on the way leaves the profile
// unsaved.
void TfmAfaBuchen::Save()
{
    std::vector<TAfaBuchenConfig>& liste = fManager->BuchenConfigList();
    // Postings of a month marked for deletion go for good: a backup first, or the user's choice to
    // go on without one, which the protocol records.
    bool entfernt = false;
    // Only a month that is both ticked and has postings counts; a delete tick on an empty month
    // asks for no backup.
    for (int i = 0; i < zeilenAnzahl(); ++i)
        entfernt = entfernt || (cbLoeschen[size_t(i)]->isChecked() && liste[size_t(i)].Buchungen);
    if (entfernt) {
        const QString werkzeug = QStringLiteral("AfA Buchen");
        const TSicherungsErgebnis s = SicherungVorLauf(this, werkzeug);
        // Cancelling ends Save by exception before the list or the journal has been touched.
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            throw EAbort(QString());
        ProtokollLogMeldung(s.ProtokollZeile);
    }
    AfaFenster::TWarten warten {QString()};
    TManyAfaManager::CheckKore();
    for (int i = 0; i < zeilenAnzahl(); ++i) {
        liste[size_t(i)].Buchen = cbBuchen[size_t(i)]->isChecked();
        liste[size_t(i)].Loeschen = cbLoeschen[size_t(i)]->isChecked();
    }
    // Yearly is the fallback if none of the other three is checked.
    fManager->AfaBuchenModus = rbMonatlich->isChecked()       ? abmMonatlich
                               : rbQuartal->isChecked()       ? abmQuartal
                               : rbHalbjaehrlich->isChecked() ? abmHalbjaehrlich
                                                              : abmJaehrlich;
    // The months posted before an error show as posted while the window stays open.
    const auto anzeigen = qScopeGuard([this] {
        glbManyAfaManager = nullptr;
        for (int i = 0; i < zeilenAnzahl(); ++i)
            cbBuchungen[size_t(i)]->setChecked(fManager->BuchenConfigList()[size_t(i)].Buchungen);
    });
    glbManyAfaManager = fManager.get();
    fManager->BerechneKstAufteilungslisteZumBuchen();
    profilSpeichern();
}

// Without a stored profile the current choice stands. A stored half-yearly is skipped when the
// year is not a calendar year, since its button is then disabled. Checking another button fires
// toggled, which applies the rhythm to the rows.
void TfmAfaBuchen::profilLaden()
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    p->stream()->seek(0);
    // Trimming drops the blanks that profilSpeichern may have added.
    const QString name = QString::fromUtf8(p->stream()->readAll()).trimmed();
    for (QRadioButton* rb : {rbJaehrlich, rbHalbjaehrlich, rbQuartal, rbMonatlich})
        if (rb->objectName() == name && rb->isEnabled())
            rb->setChecked(true);
}

// The button's object name is the stored value, so renaming a button loses the saved choice.
// Writing rbQuartal (9 characters) over rbHalbjaehrlich (15) leaves 6 characters, which are
// overwritten with blanks.
void TfmAfaBuchen::profilSpeichern() const
{
    std::unique_ptr<TProfile> p(CreateProfile(psCurrent, kProfilGruppe, 0, kProfil));
    if (!p || !p->stream())
        return;
    QString name;
    for (QRadioButton* rb : {rbJaehrlich, rbHalbjaehrlich, rbQuartal, rbMonatlich})
        if (rb->isChecked())
            name = rb->objectName();
    QIODevice* s = p->stream();
    s->seek(0);
    s->write(name.toUtf8());
    // A shorter name must not keep the tail of a longer one.
    if (s->size() > s->pos())
        s->write(QByteArray(int(s->size() - s->pos()), ' '));
}
