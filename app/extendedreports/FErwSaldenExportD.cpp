/*
 * Collects range, file and month rule for the balance export and runs it under the wait window.
 * FormShow proposes values from the current fiscal year, the start button calls Save, and Save
 * copies the fields into a fresh TErwSaldenExport, which does the checking and the work. The
 * window closes only after Save has returned normally.
 */
#include "app/extendedreports/FErwSaldenExportD.h"

#include "app/extendedreports/ErwSaldenExport.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

TfmErwSaldenExportD::TfmErwSaldenExportD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmErwSaldenExportD"));
    auto* grid = new QGridLayout(this);
    edVon = new QDateEdit(this);
    edVon->setObjectName(QStringLiteral("edVon"));
    edVon->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edBis = new QDateEdit(this);
    edBis->setObjectName(QStringLiteral("edBis"));
    edBis->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    QAction* waehlen = edFileName->addAction(QIcon(), QLineEdit::TrailingPosition);
    waehlen->setText(QStringLiteral("..."));
    rbUseBelegDatum = new QRadioButton(QStringLiteral("für Kore das Belegdatum verwenden"), this);
    rbUseBelegDatum->setObjectName(QStringLiteral("rbUseBelegDatum"));
    // Both radio buttons share this window as parent, so Qt lets only one be checked; Save
    // therefore needs to read just rbUseKoreDatum.
    rbUseBelegDatum->setChecked(true);
    rbUseKoreDatum = new QRadioButton(QStringLiteral("für Kore das Kore-Datum verwenden"), this);
    rbUseKoreDatum->setObjectName(QStringLiteral("rbUseKoreDatum"));
    nbOk = new QPushButton(QStringLiteral("&Start"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    const std::pair<const char*, QWidget*> felder[] = {{"Von:", edVon}, {"Bis:", edBis}, {"Datei:", edFileName}};
    // r counts the grid lines across the loop and the rows added after it, so a new entry in
    // felder moves everything below it down.
    int r = 0;
    for (const auto& [text, w] : felder) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(w);
        grid->addWidget(l, r, 0);
        grid->addWidget(w, r++, 1);
    }
    grid->addWidget(rbUseBelegDatum, r++, 0, 1, 2);
    grid->addWidget(rbUseKoreDatum, r++, 0, 1, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, r, 0, 1, 2);
    ConnectGuarded(waehlen, &QAction::triggered, [this] {
        TFileDialogRequest req;
        req.save = true;
        req.filter = QStringLiteral("Txt-Datei|*.txt|Alle-Dateien|*.*");
        // The dialog starts from the name in the field; if it is cancelled or returns no name, the
        // field keeps its text.
        req.fileName = edFileName->text();
        if (UiServices().FileDialog(req) && !req.fileName.isEmpty())
            edFileName->setText(req.fileName);
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] {
        // Takes the focus from a date field still being typed in, so that its text is turned into
        // a date before Save reads it.
        nbOk->setFocus();
        Save();
        // Not reached when Save raises, for instance on a reversed range, so the entries remain
        // for correction.
        Close();
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { Close(); });
}

void TfmErwSaldenExportD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Salden Export"));
    // A name already entered survives showing the window again; only an empty field gets the
    // default.
    if (edFileName->text().isEmpty())
        edFileName->setText(QDir(ProgExportOrdner).filePath(QStringLiteral("Salden.txt")));
    // Without a current fiscal year there is nothing to propose, and the dates stay as they are.
    if (!AktBuchungsJahr)
        return;
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
    const QDate heute = UiServices().Now().date();
    edVon->setDate(von);
    // Inside the running year the proposal ends with the last full month: for the year 2024 and
    // today 15.05.2024 that is 30.04.2024. For a year already over, it is the year's last day.
    edBis->setDate(heute > von && heute < bis ? QDate(heute.year(), heute.month(), 1).addDays(-1) : bis);
}

void TfmErwSaldenExportD::Save()
{
    TErwSaldenExport e;
    // The dates go over unchecked; Start raises for an invalid, reversed or too long range.
    e.VonDatum = edVon->date();
    e.BisDatum = edBis->date();
    e.DateiName = edFileName->text().trimmed();
    e.UseKoreMonat = rbUseKoreDatum->isChecked();
    WaitStart();
    // Ends the wait display on every way out, including an exception from Start.
    const auto warten = qScopeGuard([] { WaitStop(); });
    e.Start();
}
