#include "app/fernox/FmFernox.h"

#include "base/utils/Rtl.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QSystemTrayIcon>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cstdio>

TfmFernox::TfmFernox(TFibuPool& pool, const TFernoxEinstellungen& e, const QString& iniDatei, bool automation)
    : fPool(pool), fIniDatei(iniDatei), fAutomation(automation), fNeverClose(e.NeverClose)
{
    setWindowTitle(QStringLiteral("Veltara Fernox"));
    auto* layout = new QVBoxLayout(this);
    pcSeiten = new QTabWidget(this);
    layout->addWidget(pcSeiten);

    lvFibus = new QTreeWidget;
    lvFibus->setRootIsDecorated(false);
    lvFibus->setHeaderLabels({QStringLiteral("Mandant"), QStringLiteral("Benutzer"), QStringLiteral("Passwort"), QStringLiteral("RefCount"),
                              QStringLiteral("Zeit"), QStringLiteral("Info")});
    pcSeiten->addTab(lvFibus, QStringLiteral("Fibus"));
    mmLog = new QPlainTextEdit;
    mmLog->setReadOnly(true);
    pcSeiten->addTab(mmLog, QStringLiteral("Log"));

    auto* konfig = new QWidget;
    auto* kl = new QVBoxLayout(konfig);
    kl->addWidget(new QLabel(QStringLiteral("Automatisch sperren und schließen:")));
    auto* zeile = new QHBoxLayout;
    edVon = new QLineEdit;
    edBis = new QLineEdit;
    edVon->setInputMask(QStringLiteral("09:99;_"));
    edBis->setInputMask(QStringLiteral("09:99;_"));
    zeile->addWidget(new QLabel(QStringLiteral("Von:")));
    zeile->addWidget(edVon);
    zeile->addWidget(new QLabel(QStringLiteral("Bis:")));
    zeile->addWidget(edBis);
    kl->addLayout(zeile);
    auto* speichern = new QPushButton(QStringLiteral("Speichern"));
    kl->addWidget(speichern);
    kl->addStretch();
    pcSeiten->addTab(konfig, QStringLiteral("Konfiguration"));

    lbStatus = new QLabel;
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(lbStatus, 1);
    auto* alle = new QPushButton(QStringLiteral("Alle FIBUs Schließen"));
    auto* schliessen = new QPushButton(QStringLiteral("Schließen"));
    knoepfe->addWidget(alle);
    knoepfe->addWidget(schliessen);
    layout->addLayout(knoepfe);

    connect(speichern, &QPushButton::clicked, this, [this] { Speichern(); });
    connect(alle, &QPushButton::clicked, this, [this] { fPool.TryToCloseAll(); Aktualisieren(); });
    connect(schliessen, &QPushButton::clicked, this, [this] { close(); });
    connect(lvFibus, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && fPool.Entfernen(item->data(0, Qt::UserRole).toInt()))
            Aktualisieren();
    });
    connect(pcSeiten, &QTabWidget::currentChanged, this, [this] { Aktualisieren(); });

    // Minimised to the tray where the desktop has one; without a desktop the window stays hidden.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        ci = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
        ci->setToolTip(QStringLiteral("Veltara Fernox"));
        auto* menu = new QMenu(this);
        menu->addAction(QStringLiteral("Anzeigen"), this, [this] { Anzeigen(); });
        menu->addAction(QStringLiteral("Beenden"), this, [this] { close(); });
        ci->setContextMenu(menu);
        connect(ci, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick)
                Anzeigen();
        });
        ci->show();
    }

    edVon->setText(fPool.AutoCloseFrom.toString(QStringLiteral("hh:mm")));
    edBis->setText(fPool.AutoCloseTo.toString(QStringLiteral("hh:mm")));
    for (const QString& m : e.Meldungen)
        Melden(m);
    tiRefresh.setInterval(1000);
    tiTrim.setInterval(10000);
    connect(&tiRefresh, &QTimer::timeout, this, [this] { Aktualisieren(); });
    connect(&tiTrim, &QTimer::timeout, this, [this] { Trimmen(); });
    tiRefresh.start();
    tiTrim.start();
}

TfmFernox::~TfmFernox() = default;

void TfmFernox::Melden(const QString& text)
{
    std::fprintf(stderr, "Fernox: %s\n", qPrintable(text));
    fMeldungen << text;
    lbStatus->setText(text);
}

void TfmFernox::Anzeigen()
{
    if (isVisible() && !isMinimized()) {
        hide();
    } else {
        showNormal();
        raise();
    }
}

void TfmFernox::Speichern()
{
    try {
        FernoxZeitenSpeichern(fIniDatei, edVon->text(), edBis->text(), fPool);
    } catch (const Exception& e) {
        Melden(e.Message());
    }
}

void TfmFernox::Aktualisieren()
{
    if (fPool.UpdateLock())
        return;
    if (pcSeiten->currentIndex() == 0) {
        const int vorher = lvFibus->currentItem() ? lvFibus->indexOfTopLevelItem(lvFibus->currentItem()) : 0;
        lvFibus->clear();
        for (const TFibuPoolZeile& z : fPool.Zeilen()) {
            auto* item = new QTreeWidgetItem(lvFibus, {QString::number(z.Mandant), z.Anmeldename, z.Passwort ? QStringLiteral("*") : QString(),
                                                       QString::number(z.RefCount), z.LastAccess.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                                                       QStringLiteral("%1: %2").arg(z.RefNr).arg(z.LastInfo)});
            item->setData(0, Qt::UserRole, z.RefNr);
        }
        if (lvFibus->topLevelItemCount() > 0)
            lvFibus->setCurrentItem(lvFibus->topLevelItem(std::clamp(vorher, 0, lvFibus->topLevelItemCount() - 1)));
    } else {
        QString text;
        for (const QString& z : fMeldungen + fPool.Log())
            text += z + u'\n';
        if (mmLog->toPlainText() != text)
            mmLog->setPlainText(text);
    }
    const bool inBenutzung = fPool.IrgendeinerInBenutzung();
    fWarInBenutzung = fWarInBenutzung || inBenutzung;
    try {
        fPool.WriteLockAndInfoFile();
    } catch (const Exception& e) {
        Melden(e.Message());
        close();
        return;
    }
    if (fMeldungen.isEmpty())
        lbStatus->setText(fPool.Gesperrt() ? QStringLiteral("GESPERRT") : QString());
    else
        lbStatus->setText(fPool.Gesperrt() ? QStringLiteral("GESPERRT") : fMeldungen.last());
    if (!inBenutzung && fPool.MustClose()) {
        close();
        return;
    }
    // Started by activation and not kept alive: the program ends once its callers gave back all.
    if (fAutomation && !fNeverClose && fWarInBenutzung && !inBenutzung)
        close();
}

void TfmFernox::Trimmen() { fPool.CloseUnusedFibus(); }

void TfmFernox::SitzungEnde()
{
    fPool.Leeren();
    Aktualisieren();
}

void TfmFernox::closeEvent(QCloseEvent* e)
{
    tiRefresh.stop();
    tiTrim.stop();
    e->accept();
    QApplication::quit();
}
