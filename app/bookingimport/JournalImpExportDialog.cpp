#include "app/bookingimport/JournalImpExportDialog.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TfmJournalImpExport::TfmJournalImpExport(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmJournalImpExport"));
    setWindowTitle(QStringLiteral("Buchungsjournal Imp-/Export"));
    auto* layout = new QVBoxLayout(this);
    auto* art = new QHBoxLayout;
    cbStdExport = new QRadioButton(QStringLiteral("Export"), this);
    cbStdExport->setObjectName(QStringLiteral("cbStdExport"));
    cbImport = new QRadioButton(QStringLiteral("Import"), this);
    cbImport->setObjectName(QStringLiteral("cbImport"));
    cbImport->setChecked(true);
    art->addWidget(cbStdExport);
    art->addWidget(cbImport);
    art->addStretch();
    layout->addLayout(art);
    auto* datei = new QHBoxLayout;
    auto* lbFile = new QLabel(QStringLiteral("Filename:"), this);
    datei->addWidget(lbFile);
    // The installation's export folder takes the place of a fixed drive.
    edFileName = new QLineEdit(QDir::toNativeSeparators(ProgExportOrdner + QStringLiteral("testexpt.txt")), this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    lbFile->setBuddy(edFileName);
    datei->addWidget(edFileName, 1);
    layout->addLayout(datei);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbStart = new QPushButton(QStringLiteral("Start"), this);
    nbStart->setObjectName(QStringLiteral("nbStart"));
    nbStart->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    connect(edFileName, &QLineEdit::textChanged, this, [this] { startFreigeben(); });
    startFreigeben();
    resize(520, 140);
}

void TfmJournalImpExport::startFreigeben() { nbStart->setEnabled(!edFileName->text().trimmed().isEmpty()); }

void TfmJournalImpExport::nbStartClick()
{
    const QString datei = QDir::fromNativeSeparators(edFileName->text().trimmed());
    if (cbStdExport->isChecked()) {
        const QString ordner = QFileInfo(datei).absolutePath();
        if (!QDir().mkpath(ordner))
            throw Exception(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
        const int32_t n = JournalImpExportDialog::Exportieren(datei);
        UiServices().MessageBox(QStringLiteral("Es wurden %1 Belege exportiert!").arg(n), QStringLiteral("Info"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!QFileInfo(datei).isFile()) {
        UiServices().MessageBox(QStringLiteral("File existiert nicht!"), QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    if (!JournalImpExportDialog::Importieren())
        throw Exception(QStringLiteral("Der Import des Buchungsjournals ist in dieser Version noch nicht verfügbar."));
    JournalImpExportDialog::Importieren()(datei);
    // The transfer file's movements are stored as they stand; the balances follow from them.
    TWaitScope warten;
    SaldenNeuBerechnen(false);
}

namespace JournalImpExportDialog {

void Zeigen(QWidget* owner)
{
    auto f = std::make_unique<TfmJournalImpExport>(owner);
    f->ShowModal();
}

std::function<void(const QString& datei)>& Importieren()
{
    static std::function<void(const QString&)> f;
    return f;
}

int32_t Exportieren(const QString& datei)
{
    // Every date a fiscal year can have: the whole journal.
    return TBuchungsjahrKopie::ExportBuchungen(datei, TDateTime::EncodeDate(1900, 1, 1), TDateTime::EncodeDate(9999, 12, 30),
                                               TDateTime(NullDateTime), false, true, -1);
}

} // namespace JournalImpExportDialog
