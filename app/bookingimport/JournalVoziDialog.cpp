#include "app/bookingimport/JournalVoziDialog.h"

#include "app/bookingimport/StdFormatImport.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/ImpExpMsg.h"

#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

bool konfigurationVorhanden()
{
    // The installation's own files, else those shipped with the program.
    return QFileInfo::exists(ImpExpKonfigurationsDatei()) && QFileInfo::exists(ImpExpFormatDatei());
}


// The run's log lines and the engine's messages, appended to the dialog's log as they come.
class TLogEmpfang : public TProtokollEmpfaengerBasis {
public:
    explicit TLogEmpfang(QPlainTextEdit* log) : TProtokollEmpfaengerBasis(ProtokollStufeStandard), fLog(log)
    {
        fVorher = SetIEMsgSink([this](const TIEMsg& m) {
            if (m.Level() >= 5)
                fLog->appendPlainText(m.Text());
            if (fVorher)
                fVorher(m);
        });
    }
    ~TLogEmpfang() override { SetIEMsgSink(fVorher); }
    void Empfangen(TDateTime, const QString& text, int) override { fLog->appendPlainText(text); }

private:
    QPlainTextEdit* fLog;
    TIEMsgSink fVorher;
};

} // namespace

TfmVoziUebernahme::TfmVoziUebernahme(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmVoziUebernahme"));
    setWindowTitle(QStringLiteral("Vozi Übernahme "));
    auto* layout = new QVBoxLayout(this);
    auto* datei = new QHBoxLayout;
    datei->addWidget(new QLabel(QStringLiteral("Dateiname:"), this));
    edFileName = new QLineEdit(QStringLiteral("c:\\"), this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    datei->addWidget(edFileName, 1);
    nbSelectFile = new QPushButton(QStringLiteral("..."), this);
    nbSelectFile->setObjectName(QStringLiteral("nbSelectFile"));
    datei->addWidget(nbSelectFile);
    layout->addLayout(datei);
    edLog = new QPlainTextEdit(this);
    edLog->setObjectName(QStringLiteral("edLog"));
    edLog->setReadOnly(true);
    edLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edLog, 1);
    auto* knoepfe = new QHBoxLayout;
    nbOK = new QPushButton(QStringLiteral("&Start"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbConfig = new QPushButton(QStringLiteral("&Konfiguration"), this);
    nbConfig->setObjectName(QStringLiteral("nbConfig"));
    nbDelete = new QPushButton(QStringLiteral("&Rückgängig"), this);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbDelete->setEnabled(false);
    nbCancel = new QPushButton(QStringLiteral("&Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    for (QPushButton* b : {nbOK, nbConfig, nbDelete})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbSelectFile, &QPushButton::clicked, [this] { nbSelectFileClick(); });
    ConnectGuarded(nbConfig, &QPushButton::clicked, [this] { nbConfigClick(); });
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { nbDeleteClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    resize(620, 420);
}

void TfmVoziUebernahme::FormShow()
{
    TFormBase::FormShow();
    if (!konfigurationVorhanden()) {
        UiServices().MessageBox(QStringLiteral("Datei ImpExp.cfg oder ImpExpFm.cfg nicht gefunden!"), QStringLiteral("Fehler"),
                                MB_OK | MB_ICONERROR);
        SetModalResult(mrCancel);
    }
}

void TfmVoziUebernahme::nbSelectFileClick()
{
    TFileDialogRequest r;
    r.title = windowTitle();
    r.filter = QStringLiteral("Dat-Files|*.dat|Text-Files|*.txt|Alle Files|*.*");
    r.initialDir = QFileInfo(edFileName->text()).absolutePath();
    r.fileName = QStringLiteral("*.dat");
    if (UiServices().FileDialog(r) && !r.fileName.isEmpty())
        edFileName->setText(QDir::toNativeSeparators(r.fileName));
}

void TfmVoziUebernahme::nbOKClick()
{
    fileName = QDir::fromNativeSeparators(edFileName->text().trimmed());
    if (!QFileInfo(fileName).isFile()) {
        UiServices().MessageBox(QStringLiteral("File existiert nicht!"), QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    }
    TLogEmpfang empfang(edLog);
    letzterLauf = TBuchungsImportLauf();
    try {
        ImportiereVoziDatei(fileName, JournalVoziDialog::VoziIni(), true, letzterLauf);
    } catch (const std::exception& e) {
        edLog->appendPlainText(QStringLiteral("Import: ") + QString::fromUtf8(e.what()));
        nbDelete->setEnabled(!letzterLauf.JournalHeader.empty());
        throw;
    }
    nbDelete->setEnabled(true);
}

void TfmVoziUebernahme::nbConfigClick()
{
    TLogEmpfang empfang(edLog);
    FImpExportFormatEditor::BearbeiteVoziFormat();
}

void TfmVoziUebernahme::nbDeleteClick()
{
    nbDelete->setEnabled(false);
    const int n = LoescheImportierteBuchungen(letzterLauf.JournalHeader, fileName);
    letzterLauf.JournalHeader.clear();
    edLog->appendPlainText(QStringLiteral("%1 Belege gelöscht.").arg(n));
}

namespace JournalVoziDialog {

void Zeigen(QWidget* owner)
{
    auto f = std::make_unique<TfmVoziUebernahme>(owner);
    f->ShowModal();
}

} // namespace JournalVoziDialog

QString JournalVoziDialog::VoziIni()
{
    QString ordner = systemInfo ? systemInfo->Basisordner() : QString();
    if (ordner.isEmpty())
        return {};
    for (const QString& teil : {QStringLiteral("IMPORT"), QStringLiteral("DOSIMP"), QStringLiteral("VOZI.INI")}) {
        QString gefunden;
        for (const QString& n : QDir(ordner).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (n.compare(teil, Qt::CaseInsensitive) == 0)
                gefunden = n;
        if (gefunden.isEmpty())
            return {};
        ordner = QDir(ordner).filePath(gefunden);
    }
    return QFileInfo(ordner).isFile() ? ordner : QString();
}
