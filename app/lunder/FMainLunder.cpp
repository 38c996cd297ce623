/*
 * Builds the whole menu window in its constructor: it settles the medium folder, lets the manager
 * detect the edition and fill its entries, then makes one button per entry in list order. The
 * entries stay owned by the manager, and a click only calls back into its entry.
 */
#include "app/lunder/FMainLunder.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmMainLunder::TfmMainLunder(const QString& rootDir, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Veltara Lunder"));
    const QString wurzel = rootDir.isEmpty() ? QCoreApplication::applicationDirPath() : rootDir;
    // Entry paths are made by plain concatenation, so the folder must end in exactly this
    // separator.
    mgr.RootDir = wurzel.endsWith(u'/') ? wurzel : wurzel + u'/';
    mgr.LoadConfig();
    if (mgr.IsFibu())
        LoadFibuConfig(mgr);
    else
        LoadEinAusConfig(mgr);

    pnlOben = new QWidget(this);
    pnlUnten = new QWidget(this);
    pnlUnten->setFixedHeight(36);
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), pnlUnten);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    btnSchliessen->setFixedSize(75, 25);
    connect(btnSchliessen, &QPushButton::clicked, this, &QWidget::close);
    auto* unten = new QHBoxLayout(pnlUnten);
    unten->addStretch();
    unten->addWidget(btnSchliessen);

    const int breite = 650;
    int summe = 0;
    for (const auto& info : mgr.LunderInfos) {
        const bool vorhanden = info->Vorhanden();
        if (info->CanHide && !vorhanden)
            continue;
        auto* b = new QPushButton(info->Caption, pnlOben);
        b->setGeometry(10, 10 + summe, breite - 20, 40);
        if (!info->HintText.isEmpty())
            b->setToolTip(info->HintText);
        b->setEnabled(!info->FileMustExist || vorhanden);
        QFont f = b->font();
        f.setBold(info->FontBold);
        b->setFont(f);
        // The raw pointer stays valid because the entries are held by unique_ptr in a member of
        // this window.
        const TLunderInfo* eintrag = info.get();
        connect(b, &QPushButton::clicked, this, [eintrag] { eintrag->ButtonOnClick(); });
        Knoepfe.push_back(b);
        // Each button takes 40 + 5 pixels: three give 135, a panel of 145 and a window of 135 + 36
        // + 20 = 191.
        summe += b->height() + 5;
    }
    pnlOben->setFixedHeight(summe + 10);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(pnlOben);
    l->addWidget(pnlUnten);
    // The buttons keep the panel's width minus their margins.
    setFixedSize(breite, summe + pnlUnten->height() + 20);
}
