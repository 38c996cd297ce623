#include "app/admin/FFibuProxyControl.h"

#include "base/forms/ProfileMgr.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmFibuProxyControl::TfmFibuProxyControl(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmFibuProxyControl"));
    setWindowTitle(QStringLiteral("Fernox Überwachung"));
    auto* layout = new QVBoxLayout(this);
    lvFibus = new QTreeWidget(this);
    lvFibus->setObjectName(QStringLiteral("lvFibus"));
    lvFibus->setRootIsDecorated(false);
    lvFibus->setHeaderLabels({QStringLiteral("PC"), QStringLiteral("Aktiv"), QStringLiteral("Nr"), QStringLiteral("Zeit"),
                              QStringLiteral("Mandant"), QStringLiteral("Benutzer"), QStringLiteral("Info"), QStringLiteral("RefCnt")});
    layout->addWidget(lvFibus);
    auto* zeile = new QHBoxLayout;
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbRead = new QLabel(this);
    lbRead->setObjectName(QStringLiteral("lbRead"));
    zeile->addWidget(lbInfo);
    zeile->addWidget(lbRead);
    zeile->addStretch();
    const auto knopf = [this, zeile](const char* name, const QString& text) {
        auto* k = new QPushButton(text, this);
        k->setObjectName(QString::fromLatin1(name));
        zeile->addWidget(k);
        return k;
    };
    nbSperren = knopf("nbSperren", QStringLiteral("Sperren"));
    nbFreigeben = knopf("nbFreigeben", QStringLiteral("Freigeben"));
    nbAlleSchliessen = knopf("nbAlleSchliessen", QStringLiteral("Alle Schließen"));
    nbSchliessen = knopf("nbSchliessen", QStringLiteral("Schließen"));
    layout->addLayout(zeile);
    // Until the first refresh nobody knows the lock state.
    nbSperren->setEnabled(false);
    nbFreigeben->setEnabled(false);
    // Locking the proxies or closing their instances stops other programs' work: administrators only.
    nbAlleSchliessen->setEnabled(CurrentUserIsAdmin);
    ConnectGuarded(nbSperren, &QPushButton::clicked, [this] {
        FMgr.IncLock(QString());
        Aktualisieren();
    });
    ConnectGuarded(nbFreigeben, &QPushButton::clicked, [this] {
        FMgr.DecLock(-1);
        Aktualisieren();
    });
    ConnectGuarded(nbAlleSchliessen, &QPushButton::clicked, [this] {
        FMgr.CloseProxies(true);
        Aktualisieren();
    });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    tiAktualisieren = new QTimer(this);
    tiAktualisieren->setObjectName(QStringLiteral("tiAktualisieren"));
    tiAktualisieren->setInterval(1000);
    ConnectGuarded(tiAktualisieren, &QTimer::timeout, [this] { Takt(); });
    resize(760, 360);
}

void TfmFibuProxyControl::FormShow()
{
    TFormBaseDetail::FormShow();
    Aktualisieren();
    tiAktualisieren->start();
}

void TfmFibuProxyControl::Aktualisieren()
{
    ++fAktualisierungen;
    FMgr.Refresh();
    lvFibus->setUpdatesEnabled(false);
    lvFibus->clear();
    for (const auto& p : FMgr.GetProxyInfo())
        new QTreeWidgetItem(lvFibus, {p->HostName(), p->Aktiv(), p->Nr(), p->DatumZeit(), p->Mandant(), p->Anmeldename(),
                                      p->LastInfo(), QString::number(p->RefCount())});
    lvFibus->setUpdatesEnabled(true);
    const bool gesperrt = FMgr.IsLocked(QString(), true);
    nbFreigeben->setEnabled(gesperrt && CurrentUserIsAdmin);
    nbSperren->setEnabled(!gesperrt && CurrentUserIsAdmin);
    lbInfo->setText(gesperrt ? QStringLiteral("Fernox ist GESPERRT!") : QStringLiteral("Fernox ist nicht gesperrt!"));
    QFont f = lbInfo->font();
    f.setBold(gesperrt);
    lbInfo->setFont(f);
    fLetzte.start();
}

void TfmFibuProxyControl::Takt()
{
    // A refresh that processes messages could otherwise start a second one.
    ++fAntiDouble;
    const auto zurueck = qScopeGuard([this] { --fAntiDouble; });
    if (fAntiDouble > 1 || (fLetzte.isValid() && fLetzte.elapsed() < 2000))
        return;
    lbRead->setText(QStringLiteral("*"));
    lbRead->repaint();
    const auto leeren = qScopeGuard([this] {
        lbRead->clear();
        lbRead->repaint();
    });
    Aktualisieren();
}

void TfmFibuProxyControl::Anzeigen()
{
    std::unique_ptr<TfmFibuProxyControl> d(TFormBase::CreateForm<TfmFibuProxyControl>());
    d->ShowModal();
}
