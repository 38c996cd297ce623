/*
 * Exports the current fiscal year's vouchers from a small dialog with a file name and a
 * replace-or-append choice. Zeigen builds the form and proposes a name, FormShow puts that name
 * into the field, and Save checks the input and hands it to Exportieren. Exportieren is static and
 * needs no form: it gathers the IDs of the year's journal headers and lets TBuchungsjahrKopie
 * write them through a stream writer. The output goes to a temporary file that takes the target's
 * place on commit, so an exception on the way leaves the old file as it was.
 */
#include "app/exchange/transfer/FFibuTransferExportD.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <limits>
#include <memory>
#include <vector>

TfmFibuTransferExportD::TfmFibuTransferExportD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmFibuTransferExportD"));
    auto* grid = new QGridLayout(this);
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    edFileName->setMinimumWidth(360);
    QAction* waehlen = edFileName->addAction(QIcon(), QLineEdit::TrailingPosition);
    waehlen->setText(QStringLiteral("..."));
    auto* l = new QLabel(QStringLiteral("Dateiname:"), this);
    l->setBuddy(edFileName);
    // Replacing is the default: an appended second export would give the importer every voucher twice.
    cbDeleteFile = new QCheckBox(QStringLiteral("File Löschen"), this);
    cbDeleteFile->setObjectName(QStringLiteral("cbDeleteFile"));
    cbDeleteFile->setChecked(true);
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    grid->addWidget(l, 0, 0);
    grid->addWidget(edFileName, 0, 1);
    grid->addWidget(cbDeleteFile, 1, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 2, 0, 1, 2);
    ConnectGuarded(waehlen, &QAction::triggered, [this] {
        // The dialog opens in the folder of the name typed so far; a bare file name resolves
        // against the current directory.
        const QFileInfo fi(edFileName->text().trimmed());
        TFileDialogRequest req;
        req.save = true;
        req.filter = QStringLiteral("ZFT-Datei|*.zft|TXT-Datei|*.txt|Alle Dateien|*.*");
        req.initialDir = fi.absolutePath();
        req.fileName = fi.fileName();
        if (!UiServices().FileDialog(req) || req.fileName.isEmpty())
            return;
        QString datei = req.fileName;
        // A name without an extension gets one, so "export" becomes "export.zft", while
        // "export.txt" stays as chosen.
        if (QFileInfo(datei).suffix().isEmpty())
            datei += QStringLiteral(".zft");
        edFileName->setText(datei);
    });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] {
        // Enter presses the default button without moving the focus. Taking the focus here makes
        // the edited field lose it before DoOk runs.
        nbOk->setFocus();
        DoOk();
    });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
}

void TfmFibuTransferExportD::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("Buchungsexport für Veltara-Fibu"));
    // The field is filled from fFileName at this point, so a caller must set fFileName before the
    // form is shown.
    edFileName->setText(fFileName);
}

void TfmFibuTransferExportD::Save()
{
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr ausgewählt!"));
    const QString datei = edFileName->text().trimmed();
    if (datei.isEmpty())
        throw Exception(QStringLiteral("Bitte einen Dateinamen angeben!"));
    // The check box says "delete" and the parameter says "append", hence the negation: checked
    // means replace.
    Exportieren(datei, AktBuchungsJahr->fID, !cbDeleteFile->isChecked());
}

void TfmFibuTransferExportD::Zeigen()
{
    // The smart pointer owns the form, which is destroyed when this function returns.
    std::unique_ptr<TfmFibuTransferExportD> f(TFormBase::CreateForm<TfmFibuTransferExportD>());
    // Without systemInfo or a base folder the proposal is the bare "FBBew.zft", which Exportieren
    // later resolves against the current directory.
    QString ordner = systemInfo ? systemInfo->Basisordner() : QString();
    if (!ordner.isEmpty() && !ordner.endsWith(u'/'))
        ordner += u'/';
    f->fFileName = ordner + QStringLiteral("FBBew.zft");
    f->ShowData(dmChange);
}

int32_t TfmFibuTransferExportD::Exportieren(const QString& datei, int32_t buchungsjahrID, bool anhaengen)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Starte Export..."));
    // The configuration must be loaded before records are written. Both guards also run when an
    // exception leaves the function, in reverse order: the reference cache is cleared first, then
    // the configuration is released.
    LadeImpExpKonfiguration();
    const auto freigeben = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    // Cleared before and after the run, so that references remembered from one export cannot turn
    // up in the next.
    TConfiguratedMKImpexporter::ExportRefCache().clear();
    const auto cacheLeeren = qScopeGuard([] { TConfiguratedMKImpexporter::ExportRefCache().clear(); });

    const QFileInfo fi(datei);
    // The previous file stays as it was until the new one is complete.
    QSaveFile out(fi.absoluteFilePath());
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" kann nicht geöffnet werden: ") + out.errorString());
    // QSaveFile starts with an empty temporary file, so appending means copying the old content in
    // first. A missing old file is no error; the export then simply starts a new one.
    if (anhaengen && fi.exists()) {
        QFile alt(fi.absoluteFilePath());
        if (!alt.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" kann nicht gelesen werden: ") + alt.errorString());
        const QByteArray inhalt = alt.readAll();
        // A short write and the error result -1 both differ from the size read and end the export
        // before the commit.
        if (out.write(inhalt) != inhalt.size())
            throw Exception(QStringLiteral("Schreibfehler: ") + out.errorString());
    }
    TImpExporterWriteToStream w(&out);
    w.BaseDir = fi.absolutePath();

    // The financial journal's headers of the year, by the key of year, journal kind, type and ID.
    std::vector<int32_t> koepfe;
    {
        TJournalHeader h;
        TMkPB* pb = h.GetPB();
        pb->SetStatusFilter({4, 9});
        // Type 0 and ID 0 place the start before the year's first financial header. The loop ends
        // at the first record of another year or journal kind, or at a status other than 0.
        h.SetKeyBuchungsjahrIDJournalartBelegartIDID(buchungsjahrID, jaFibu, 0, 0);
        for (pb->Get(9); pb->status() == 0 && h.fBuchungsjahr_ID == buchungsjahrID && h.LJournalart_Nr() == jaFibu; pb->Next())
            koepfe.push_back(int32_t(h.fID));
    }
    // The IDs were collected beforehand, so the walk through the index is over when writing
    // begins. An empty list is passed on as well, and the commit follows all the same.
    const int32_t anzahl = TBuchungsjahrKopie::KoepfeSchreiben(w, koepfe, false);
    if (!out.commit())
        throw Exception(QStringLiteral("Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden: ") + out.errorString());
    return anzahl;
}
