#include "app/services/FAlleProgsBeendenD.h"

#include "app/services/QxrLib.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraConst.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/utils/Rtl.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace {

const QString apdSchliessen = QStringLiteral("Schließen");
const QString apdAbbrechen = QStringLiteral("Abbrechen");

QString apdZahl(const QString& vorlage, int n) { return QString(vorlage).replace(QStringLiteral("%d"), QString::number(n)); }

} // namespace

TfmAlleProgsBeendenD::TfmAlleProgsBeendenD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmAlleProgsBeendenD"));
    auto* layout = new QVBoxLayout(this);
    lbInfo = new QLabel(QStringLiteral("Mit dem exklusiven Zugriff werden alle anderen aktiven Benutzer der VELTARA "
                                       "Finanzbuchhaltung automatisch abgemeldet und jegliche Neuanmeldung wird für etwa"),
                        this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    layout->addWidget(lbInfo);
    auto* zeile = new QHBoxLayout;
    edZeitfenster = new TNumericEdit(this);
    edZeitfenster->setObjectName(QStringLiteral("edZeitfenster"));
    edZeitfenster->SetDecimalLen(0);
    edZeitfenster->SetPunctuated(false);
    edZeitfenster->SetSigned(false);
    edZeitfenster->SetShowZero(false);
    edZeitfenster->SetMaxLength(5);
    auto* minuten = new QLabel(QStringLiteral(" Minuten verhindert."), this);
    minuten->setBuddy(edZeitfenster);
    zeile->addWidget(edZeitfenster);
    zeile->addWidget(minuten);
    zeile->addStretch();
    layout->addLayout(zeile);
    lbAnzAktiveBnutzer = new QLabel(QStringLiteral("Anzahl andere aktive Benutzer: %d"), this);
    lbAnzAktiveBnutzer->setObjectName(QStringLiteral("lbAnzAktiveBnutzer"));
    layout->addWidget(lbAnzAktiveBnutzer);
    lvBenutzer = new QTreeWidget(this);
    lvBenutzer->setObjectName(QStringLiteral("lvBenutzer"));
    lvBenutzer->setRootIsDecorated(false);
    lvBenutzer->setHeaderLabels({QStringLiteral("Anmeldename"), QStringLiteral("Name")});
    lvBenutzer->header()->resizeSection(0, 150);
    lvBenutzer->header()->resizeSection(1, 200);
    layout->addWidget(lvBenutzer, 1);
    lbStatus = new QLabel(QStringLiteral("Zeit bis zur erzwungenen Abmeldung: %d Sekunden"), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->hide();
    layout->addWidget(lbStatus);
    pbStatus = new QProgressBar(this);
    pbStatus->setObjectName(QStringLiteral("pbStatus"));
    pbStatus->setTextVisible(false);
    pbStatus->hide();
    layout->addWidget(pbStatus);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->setSpacing(2);
    nbEntsperren = new QPushButton(QStringLiteral("Entsperren"), this);
    nbEntsperren->setObjectName(QStringLiteral("nbEntsperren"));
    nbEntsperren->hide();
    nbEntsperren->setEnabled(false);
    nbExklusiverZugriff = new QPushButton(QStringLiteral("Exklusiver Zugriff"), this);
    nbExklusiverZugriff->setObjectName(QStringLiteral("nbExklusiverZugriff"));
    nbWeiter = new QPushButton(QStringLiteral("&Weiter >"), this);
    nbWeiter->setObjectName(QStringLiteral("nbWeiter"));
    nbWeiter->setDefault(true);
    nbWeiter->hide();
    nbWeiter->setEnabled(false);
    nbAbbrechen = new QPushButton(apdAbbrechen, this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addStretch();
    for (QPushButton* b : {nbEntsperren, nbExklusiverZugriff, nbWeiter, nbAbbrechen})
        knoepfe->addWidget(b);
    layout->addLayout(knoepfe);

    const auto aktion = [this](QAction*& a, const char* name, const QString& text, QKeySequence taste) {
        a = new QAction(text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    };
    aktion(miAktualisieren, "miAktualisieren", QStringLiteral("Aktualisieren..."), QKeySequence(Qt::Key_F5));
    aktion(miExklusiverZugriff, "miExklusiverZugriff", QStringLiteral("Exklusiver Zugriff"), QKeySequence());
    aktion(miEntsperren, "miEntsperren", QStringLiteral("Entsperren"), QKeySequence());
    aktion(miWeiter, "miWeiter", QStringLiteral("Weiter >"), QKeySequence(Qt::Key_F12));
    aktion(miAbbrechen, "miAbbrechen", QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::ActionsContextMenu);

    tiProgsBeenden = new QTimer(this);
    tiProgsBeenden->setObjectName(QStringLiteral("tiProgsBeenden"));
    tiProgsBeenden->setInterval(500);

    ConnectGuarded(tiProgsBeenden, &QTimer::timeout, [this] { tiProgsBeendenTimer(); });
    ConnectGuarded(nbExklusiverZugriff, &QPushButton::clicked, [this] { nbExklusiverZugriffClick(); });
    ConnectGuarded(nbEntsperren, &QPushButton::clicked, [this] { nbEntsperrenClick(); });
    ConnectGuarded(nbWeiter, &QPushButton::clicked, [this] { nbWeiterClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { nbAbbrechenClick(); });
    // A menu entry works only while its button does.
    const auto wieKnopf = [this](QAction* a, QPushButton* b, void (TfmAlleProgsBeendenD::*handler)()) {
        ConnectGuarded(a, &QAction::triggered, [this, b, handler] {
            if (!b->isHidden() && b->isEnabled())
                (this->*handler)();
        });
    };
    wieKnopf(miExklusiverZugriff, nbExklusiverZugriff, &TfmAlleProgsBeendenD::nbExklusiverZugriffClick);
    wieKnopf(miEntsperren, nbEntsperren, &TfmAlleProgsBeendenD::nbEntsperrenClick);
    wieKnopf(miWeiter, nbWeiter, &TfmAlleProgsBeendenD::nbWeiterClick);
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { nbAbbrechenClick(); });
    ConnectGuarded(miAktualisieren, &QAction::triggered, [this] { Aktualisieren(); });

    setFixedWidth(432);
    setMinimumHeight(300);
    resize(432, 360);
}

void TfmAlleProgsBeendenD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Alle Progs Beenden"));
    SetBorderStyle(bsSizeable);
    fWeiter = false;
    fWaitAktiv = false;
    fAnzAktiveBenutzerStr = lbAnzAktiveBnutzer->text();
    fStatusStr = lbStatus->text();
    pbStatus->setMaximum(CountdownTicks);
    SetZeitfenster(TAlleProgsBeenden::StandardZeitfenster);
    if (QWidget* eigner = parentWidget() ? parentWidget()->window() : nullptr)
        move(eigner->geometry().center() - rect().center());
}

void TfmAlleProgsBeendenD::SetZeitfenster(int minuten)
{
    edZeitfenster->SetAsLongint(minuten < 0 ? TAlleProgsBeenden::StandardZeitfenster : minuten);
}

int TfmAlleProgsBeendenD::GetZeitfenster() const { return edZeitfenster->GetAsLongint(); }

void TfmAlleProgsBeendenD::FormShow()
{
    TFormBaseDetail::FormShow();
    nbWeiter->setVisible(fWeiter);
    nbWeiter->setEnabled(fWeiter);
    miWeiter->setVisible(fWeiter);
    miWeiter->setEnabled(fWeiter);
    nbEntsperren->setVisible(!fWeiter);
    miEntsperren->setVisible(!fWeiter);
    if (!fWeiter) {
        nbExklusiverZugriff->setDefault(true);
        if (TAlleProgsBeenden::ProgGesperrt()) {
            lbStatus->setText(QStringLiteral("Die %1 ist bereits gesperrt.").arg(VeltaraConst::ProductName()));
            lbStatus->show();
        }
    }
    tiProgsBeenden->start();
    if (fIsCmdLineTask == cmdWait || fIsCmdLineTask == cmdAbort) {
        edZeitfenster->setEnabled(false);
        nbExklusiverZugriff->setEnabled(false);
        ExklusivStarten();
    } else {
        fTimerCnt = std::numeric_limits<int>::min();
        Aktualisieren();
    }
}

void TfmAlleProgsBeendenD::ExklusivStarten()
{
    TAlleProgsBeenden::ZeitpunktSetzen(GetZeitfenster());
    pbStatus->setValue(0);
    pbStatus->show();
    lbStatus->setText(apdZahl(fStatusStr, CountdownTicks / 2));
    lbStatus->show();
    if (!fWeiter)
        nbAbbrechen->setText(apdSchliessen);
    fTimerCnt = 0;
    fWaitAktiv = true;
    Aktualisieren();
}

void TfmAlleProgsBeendenD::nbExklusiverZugriffClick()
{
    if (QxrLib::FrageJaNein(QStringLiteral("Wirklich alle aktiven Benutzer abmelden und einen Neustart verhindern?")))
        ExklusivStarten();
    else
        Aktualisieren();
}

void TfmAlleProgsBeendenD::tiProgsBeendenTimer()
{
    try {
        if (fTimerCnt % 4 == 0)
            Aktualisieren();
        if (fWaitAktiv) {
            pbStatus->setValue(fTimerCnt);
            lbStatus->setText(apdZahl(fStatusStr, (CountdownTicks - fTimerCnt) / 2));
            if (fTimerCnt == CountdownTicks) {
                Fertig();
                TAlleProgsBeenden::AndereAbmelden();
                Aktualisieren();
            }
        }
        // Idle, the count starts far below zero and so never reaches the countdown's end.
        ++fTimerCnt;
    } catch (...) {
        tiProgsBeenden->stop();
        BeiAbbruchBeenden();
        throw;
    }
}

void TfmAlleProgsBeendenD::Aktualisieren()
{
    const int oben = lvBenutzer->verticalScrollBar()->value();
    if (QTreeWidgetItem* item = lvBenutzer->currentItem())
        FSelektierterBenutzer = item->data(0, Qt::UserRole).toInt();
    lvBenutzer->clear();
    for (const TAlleProgsAktiverBenutzer& b : TAlleProgsBeenden::AndereAktiveBenutzer()) {
        auto* item = new QTreeWidgetItem(lvBenutzer, {b.anmeldename, b.name});
        item->setData(0, Qt::UserRole, b.id);
        if (b.id == FSelektierterBenutzer)
            lvBenutzer->setCurrentItem(item);
    }
    lvBenutzer->verticalScrollBar()->setValue(oben);
    const int anzahl = lvBenutzer->topLevelItemCount();
    lbAnzAktiveBnutzer->setText(apdZahl(fAnzAktiveBenutzerStr, anzahl));
    if (fWeiter) {
        nbWeiter->setEnabled(anzahl == 0);
        miWeiter->setEnabled(anzahl == 0);
    }
    if (fWaitAktiv || anzahl == 0) {
        fWaitAktiv = anzahl > 0;
        if (!fWaitAktiv)
            Fertig();
    }
    KnoepfeSetzen();
}

void TfmAlleProgsBeendenD::Fertig()
{
    // The lock runs from now on, not from the start of the countdown.
    const TDateTime zeitpunkt = TAlleProgsBeenden::ZeitpunktSetzen(GetZeitfenster());
    fWaitAktiv = false;
    nbAbbrechen->setText(apdSchliessen);
    pbStatus->hide();
    lbStatus->setText(QStringLiteral("Anmeldesperre bis etwa: %1")
                          .arg(zeitpunkt.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))));
    lbStatus->show();
    if (fIsCmdLineTask == cmdWait || fIsCmdLineTask == cmdAbort)
        nbAbbrechenClick();
}

void TfmAlleProgsBeendenD::KnoepfeSetzen()
{
    const bool gesperrt = TAlleProgsBeenden::ProgGesperrt();
    const bool entsperren = !fWeiter && !fWaitAktiv && gesperrt;
    nbEntsperren->setEnabled(entsperren);
    miEntsperren->setEnabled(entsperren);
    const bool exklusiv = !gesperrt && fIsCmdLineTask != cmdAbort;
    nbExklusiverZugriff->setEnabled(exklusiv);
    miExklusiverZugriff->setEnabled(exklusiv);
}

void TfmAlleProgsBeendenD::nbEntsperrenClick()
{
    TAlleProgsBeenden::ZeitpunktLoeschen();
    KnoepfeSetzen();
    nbAbbrechen->setText(apdAbbrechen);
    pbStatus->hide();
    lbStatus->hide();
}

void TfmAlleProgsBeendenD::BeiAbbruchBeenden()
{
    if (fIsCmdLineTask != cmdAbort)
        return;
    if (fProgrammBeenden)
        fProgrammBeenden();
    else
        TApplication::Instance().Terminate();
}

void TfmAlleProgsBeendenD::nbAbbrechenClick()
{
    DoCancel();
    BeiAbbruchBeenden();
}

void TfmAlleProgsBeendenD::nbWeiterClick() { DoOk(); }

void TfmAlleProgsBeendenD::Save() { TAlleProgsBeenden::ZeitpunktSetzen(GetZeitfenster()); }

void TfmAlleProgsBeendenD::FormClose(TCloseAction& action)
{
    tiProgsBeenden->stop();
    TFormBaseDetail::FormClose(action);
    // A caller that did not get its "Weiter" must not leave the others locked out.
    if (fWeiter && ModalResult() != mrOk)
        TAlleProgsBeenden::ZeitpunktLoeschen();
}

bool TfmAlleProgsBeendenD::DoAlleProgsBeenden()
{
    if (TAlleProgsBeenden::AnzAndereAktiveBenutzer() == 0) {
        TAlleProgsBeenden::ZeitpunktSetzen(TAlleProgsBeenden::StandardZeitfenster);
        return true;
    }
    auto* d = TFormBase::CreateForm<TfmAlleProgsBeendenD>();
    struct Weg {
        TfmAlleProgsBeendenD* d;
        ~Weg() { delete d; }
    } weg {d};
    d->SetWeiter(true);
    d->SetMode(dmChange);
    return d->ShowModal() == mrOk;
}

namespace FAlleProgsBeendenD {

void MenueBefehl()
{
    if (!(systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator))
        throw Exception(QStringLiteral("Nur Administratoren können alle Veltara-Finanzbuchhaltungen schließen!"));
    auto* d = TFormBaseDetail::CreateModless<TfmAlleProgsBeendenD>(nullptr, nullptr);
    d->ShowData(dmChange);
}

} // namespace FAlleProgsBeendenD
