/*
 * Asks for the key month and options of the receivables discounting, has TForderungsabzinsungMgr
 * calculate it and opens the resulting workbook. Create proposes the key date, and Save does the
 * rest in a fixed order: set the options, calculate under the wait window, write the file, start
 * the viewer. An exception in one step skips those after it, and the window then stays open.
 */
#include "app/extendedreports/FForderungsabzinsung.h"

#include "app/extendedreports/Forderungsabzinsung.h"

#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

TfmForderungsabzinsung::TfmForderungsabzinsung(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmForderungsabzinsung"));
    auto* grid = new QGridLayout(this);
    edStichtag = new QDateEdit(this);
    edStichtag->setObjectName(QStringLiteral("edStichtag"));
    // Only month and year can be seen and edited; the hidden day is whatever the date last had,
    // which is why Save works out the day itself.
    edStichtag->setDisplayFormat(QStringLiteral("MM.yyyy"));
    edAnzahlMonate = new QSpinBox(this);
    edAnzahlMonate->setObjectName(QStringLiteral("edAnzahlMonate"));
    // The number of months is limited to 0 to 120 here and handed on by Save without a further
    // check.
    edAnzahlMonate->setRange(0, 120);
    edAnzahlMonate->setValue(12);
    cbTeilzahlungen = new QCheckBox(QStringLiteral("mit Teilzahlungen"), this);
    cbTeilzahlungen->setObjectName(QStringLiteral("cbTeilzahlungen"));
    cbTeilzahlungen->setChecked(true);
    cbDetailiert = new QCheckBox(QStringLiteral("detailiert"), this);
    cbDetailiert->setObjectName(QStringLiteral("cbDetailiert"));
    cbNachBereich = new QCheckBox(QStringLiteral("nach Bereich"), this);
    cbNachBereich->setObjectName(QStringLiteral("cbNachBereich"));
    cbNachBereich->hide();
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* lbStichtag = new QLabel(QStringLiteral("Stichtag:"), this);
    lbStichtag->setBuddy(edStichtag);
    auto* lbMonate = new QLabel(QStringLiteral("Anzahl Monate:"), this);
    lbMonate->setBuddy(edAnzahlMonate);
    grid->addWidget(lbStichtag, 0, 0);
    grid->addWidget(edStichtag, 0, 1);
    grid->addWidget(lbMonate, 1, 0);
    grid->addWidget(edAnzahlMonate, 1, 1);
    grid->addWidget(cbTeilzahlungen, 2, 0, 1, 2);
    grid->addWidget(cbDetailiert, 3, 0, 1, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 4, 0, 1, 2);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] {
        Save();
        Close();
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { Close(); });
}

// For a fiscal year starting on 01.07.2024 the proposal is 30.06.2024, shown as "06.2024". Without
// a current fiscal year the date field keeps its own default.
void TfmForderungsabzinsung::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Forderungsabzinsung"));
    // The day before the current fiscal year.
    if (AktBuchungsJahr)
        edStichtag->setDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(-1));
}

QString TfmForderungsabzinsung::Dateiname(const QDate& stichtag)
{
    // A key date of 31.12.2023 gives "Forderungsabzinsung202312.xlsx" in the export folder. The
    // day is not part of the name, so another run for the same month uses the same file.
    return QDir(ProgExportOrdner).filePath(QStringLiteral("Forderungsabzinsung") + stichtag.toString(QStringLiteral("yyyyMM"))
                                           + QStringLiteral(".xlsx"));
}

void TfmForderungsabzinsung::Save()
{
    const QDate e = edStichtag->date();
    // Moves the date to the end of its month, leap years included: 15.02.2024 becomes 29.02.2024.
    const QDate stichtag(e.year(), e.month(), e.daysInMonth());
    TForderungsabzinsungMgr mgr;
    // All options have to be set before Start, which does the calculation.
    mgr.SetStichtag(stichtag);
    mgr.SetMaxRelMonth(edAnzahlMonate->value());
    mgr.SetAuchTeilzahlungen(cbTeilzahlungen->isChecked());
    mgr.SetDetailiert(cbDetailiert->isChecked());
    {
        // The block ends the wait display as soon as the calculation is done or has raised, before
        // the file is written and opened.
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        mgr.Start();
    }
    // Creates the export folder with any missing parents; an existing folder is no error.
    QDir().mkpath(ProgExportOrdner);
    // Kept in the member only once the calculation has succeeded, so after a failed one it still
    // holds its earlier value.
    fDatei = Dateiname(stichtag);
    mgr.WriteToFile(fDatei);
    // The viewer runs as a process of its own, and the window closes without waiting for it.
    DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {fDatei}, QString());
}
