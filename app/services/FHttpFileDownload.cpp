#include "app/services/FHttpFileDownload.h"

#include "app/services/FHttpFileDownloadClient.h"
#include "app/services/QxrLibDatei.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString httpDownloadClose = QStringLiteral("@CLOSE@");

QString httpDownloadBak(const QString& file)
{
    const QFileInfo info(file);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return info.path() + u'/' + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".bak");
}

// The first line as a whole number, 0 when it is none.
int httpDownloadZahl(const QString& line)
{
    bool ok = false;
    const int v = line.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString httpDownloadVorschlag(const QByteArray& disposition)
{
    const QString text = QString::fromUtf8(disposition);
    const qsizetype p = text.indexOf(QLatin1String("FILENAME="), 0, Qt::CaseInsensitive);
    if (p < 0)
        return text;
    QString name = text.mid(p + 9);
    const qsizetype comma = name.indexOf(u',');
    if (comma >= 0)
        name.truncate(comma);
    // Servers quote the name with either quote character.
    name.remove(u'\'');
    name.remove(u'"');
    return name;
}

} // namespace

// ---- worker --------------------------------------------------------------------------------------

void TfmHttpFileDownloadThread::run()
{
    TfmHttpFileDownload* fm = Ffm;
    QString remote, local;
    bool select, onlyIfNew;
    {
        QMutexLocker lock(&fm->fLock);
        remote = fm->FRemoteFile;
        local = fm->FLocalFile;
        select = fm->FSelectMode;
        onlyIfNew = fm->FOnlyIfNew;
    }
    try {
        THttpClientCurl http("Mozilla/3.0 (compatible; Indy Library; " + VeltaraConst::ProductPrefix().toUtf8() + ")");
        http.VerbindungsTimeout = TfmHttpFileDownload::VerbindungsTimeout;
        http.LeseTimeout = TfmHttpFileDownload::LeseTimeout;
        http.OnStatus = [fm](const QString& s) { fm->Melden(s, -1); };
        http.OnWorkBegin = [fm](int64_t n) {
            fm->Melden(QStringLiteral("Verbinde, bitte warten..."), -1, n);
            QMetaObject::invokeMethod(fm, [fm] { fm->WorkBeginAnzeigen(); }, Qt::QueuedConnection);
        };
        http.OnWork = [fm](int64_t c) {
            fm->Melden(QStringLiteral("Download"), c);
            return !fm->Aborted();
        };
        http.OnWorkEnd = [fm] { fm->Melden(QStringLiteral("Fertig"), -1); };

        int v = -1;
        const QString verLokal = local + QStringLiteral(".VER");
        if (!select && QFileInfo::exists(local) && QFileInfo::exists(verLokal)) {
            QFile f(verLokal);
            v = f.open(QIODevice::ReadOnly) ? httpDownloadZahl(QString::fromLatin1(f.readLine())) : 0;
        }
        int r1 = 0, r2 = 0;
        if (!select && v != -1) {
            try {
                const THttpClientAntwort a = http.Get(remote + QStringLiteral(".VER"));
                if (a.Status != 200)
                    throw EHttpClientFehler(QStringLiteral("HTTP-Fehler %1").arg(a.Status));
                const QStringList lines = QString::fromLatin1(a.Body).split(u'\n');
                r1 = httpDownloadZahl(lines.value(0));
                r2 = lines.size() > 1 && !lines.at(1).trimmed().isEmpty() ? httpDownloadZahl(lines.at(1)) : r1;
            } catch (const ESilentRIViolation&) {
                throw;
            } catch (const std::exception&) {
                r2 = 999999;
            }
        }
        if (fm->Aborted())
            throw ESilentRIViolation(QStringLiteral("Abbruch"));

        if (select || !onlyIfNew || v < r2) {
            QString ziel = local;
            try {
                if (select) {
                    ziel = TempDateiname(QDir::tempPath(), QStringLiteral("http"));
                    QMutexLocker lock(&fm->fLock);
                    fm->FLocalFile = ziel;
                }
                QDir().mkpath(QFileInfo(ziel).absolutePath());
                // The fresh temporary file of the select mode is no copy worth keeping.
                if (!select) {
                    const QString zielBak = httpDownloadBak(ziel);
                    QFile::remove(zielBak);
                    if (QFileInfo::exists(ziel))
                        QFile::rename(ziel, zielBak);
                }
                QFile out(ziel);
                if (!out.open(QIODevice::WriteOnly))
                    throw EHttpClientFehler(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(ziel));
                const THttpClientAntwort a = http.Get(remote, &out);
                out.close();
                if (a.Status < 200 || a.Status >= 300)
                    throw EHttpClientFehler(QStringLiteral("HTTP-Fehler %1").arg(a.Status));
                if (fm->Aborted())
                    throw ESilentRIViolation(QStringLiteral("Abbruch"));
                {
                    QMutexLocker lock(&fm->fLock);
                    fm->fn = httpDownloadVorschlag(a.ContentDisposition);
                }
                if (!select) {
                    QFile::remove(verLokal);
                    if (r1 != 0) {
                        QFile ver(verLokal);
                        if (!ver.open(QIODevice::WriteOnly) || ver.write(QByteArray::number(r1) + "\r\n") < 0)
                            throw EHttpClientFehler(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(verLokal));
                    }
                }
            } catch (...) {
                // The previous copy comes back.
                QFile::remove(ziel);
                if (!select && QFileInfo::exists(httpDownloadBak(ziel)))
                    QFile::rename(httpDownloadBak(ziel), ziel);
                throw;
            }
        }
        fm->Fertig(QString());
    } catch (const ESilentRIViolation&) {
        fm->Fertig(httpDownloadClose);
    } catch (const Exception& e) {
        fm->Fertig(e.Message().isEmpty() ? QStringLiteral("Fehler beim Download") : e.Message());
    } catch (const std::exception& e) {
        fm->Fertig(QString::fromLocal8Bit(e.what()));
    }
}

// ---- form ----------------------------------------------------------------------------------------

TfmHttpFileDownload::TfmHttpFileDownload(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmHttpFileDownload"));
    auto* layout = new QVBoxLayout(this);
    lbSichernInfo = new QLabel(QStringLiteral("Info..."), this);
    lbSichernInfo->setObjectName(QStringLiteral("lbSichernInfo"));
    pbUpdate = new QProgressBar(this);
    pbUpdate->setObjectName(QStringLiteral("pbUpdate"));
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    layout->addWidget(lbSichernInfo);
    layout->addWidget(pbUpdate);
    layout->addWidget(nbCancel, 0, Qt::AlignRight);
    miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    miAbbrechen->setObjectName(QStringLiteral("miAbbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    miAbbrechen->setShortcutContext(Qt::WindowShortcut);
    addAction(miAbbrechen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    tiAlive = new QTimer(this);
    tiAlive->setObjectName(QStringLiteral("tiAlive"));
    tiAlive->setInterval(500);
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { nbCancelClick(); });
    ConnectGuarded(tiAlive, &QTimer::timeout, [this] { tiAliveTimer(); });
    resize(420, 130);
}

TfmHttpFileDownload::~TfmHttpFileDownload()
{
    if (ds) {
        {
            QMutexLocker lock(&fLock);
            FAborted = true;
        }
        ds->wait();
    }
}

void TfmHttpFileDownload::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("HTTP Dateidownload"));
    tiAlive->start();
}

void TfmHttpFileDownload::FormShow()
{
    TFormBaseDetail::FormShow();
    PostPrivateMessage(this, WM_HTTPDOWNLOAD_START);
}

bool TfmHttpFileDownload::PrivateMessage(TPrivateMessage* msg)
{
    if (msg->Msg() != WM_HTTPDOWNLOAD_START)
        return TFormBaseDetail::PrivateMessage(msg);
    if (FAutoStart && !ds)
        Starten();
    return true;
}

void TfmHttpFileDownload::FormCloseQuery(bool& canClose)
{
    TFormBaseDetail::FormCloseQuery(canClose);
    canClose = canClose && CanClose;
}

bool TfmHttpFileDownload::Aborted()
{
    QMutexLocker lock(&fLock);
    return FAborted;
}

QString TfmHttpFileDownload::LocalFile()
{
    QMutexLocker lock(&fLock);
    return FLocalFile;
}

QString TfmHttpFileDownload::Vorschlag()
{
    QMutexLocker lock(&fLock);
    return fn;
}

void TfmHttpFileDownload::Starten()
{
    CanClose = false;
    lbSichernInfo->setText(FMainTitle + u'\n' + QStringLiteral("Verbinde..."));
    pbUpdate->hide();
    nbCancel->setEnabled(false);
    miAbbrechen->setEnabled(false);
    {
        QMutexLocker lock(&fLock);
        FDownloadOK = false;
    }
    ds = std::make_unique<TfmHttpFileDownloadThread>();
    ds->Ffm = this;
    ds->start();
}

void TfmHttpFileDownload::Melden(const QString& info, int64_t pos, int64_t max)
{
    QMutexLocker lock(&fLock);
    LastInfo = info;
    CurrPos = pos;
    if (max != -2)
        MaxPos = max;
}

void TfmHttpFileDownload::Fertig(const QString& fehler)
{
    QMutexLocker lock(&fLock);
    ErrorMsg = fehler;
    FDownloadOK = true;
}

void TfmHttpFileDownload::WorkBeginAnzeigen()
{
    int64_t max;
    {
        QMutexLocker lock(&fLock);
        max = MaxPos;
    }
    FTitle = QStringLiteral("Datei herunterladen");
    pbUpdate->setRange(0, int(std::min<int64_t>(max, INT_MAX)));
    pbUpdate->setVisible(max != 0);
    if (++FEnableCount == 1) {
        nbCancel->setEnabled(true);
        miAbbrechen->setEnabled(true);
    }
    nbCancel->setText(QStringLiteral("Abbruch"));
}

void TfmHttpFileDownload::nbCancelClick()
{
    if (FEnableCount > 0) {
        QMutexLocker lock(&fLock);
        FAborted = true;
        return;
    }
    CanClose = true;
    if (IsModal())
        SetModalResult(mrCancel);
    else
        Close();
}

void TfmHttpFileDownload::tiAliveTimer()
{
    QString info;
    int64_t pos;
    bool fertig, aborted;
    QString fehler, vorschlag;
    {
        QMutexLocker lock(&fLock);
        info = LastInfo;
        pos = CurrPos;
        fertig = FDownloadOK;
        aborted = FAborted;
        fehler = ErrorMsg;
        vorschlag = fn;
    }
    if (aborted) {
        nbCancel->setEnabled(false);
        info = QStringLiteral("Abgebrochen: bitte Warten..");
    }
    QStringList lines;
    for (const QString& part : { FMainTitle, FTitle, info })
        if (!part.isEmpty())
            lines << part;
    lbSichernInfo->setText(lines.join(u'\n'));
    if (pos >= 0)
        pbUpdate->setValue(int(std::min<int64_t>(pos, INT_MAX)));
    if (!fertig)
        return;

    tiAlive->stop();
    if (ds)
        ds->wait();
    if (FSelectMode && fehler.isEmpty()) {
        TFileDialogRequest request;
        request.save = true;
        request.fileName = vorschlag;
        if (UiServices().FileDialog(request) && !request.fileName.isEmpty()) {
            if (QFileInfo::exists(request.fileName)) {
                QFile::remove(httpDownloadBak(request.fileName));
                QFile::rename(request.fileName, httpDownloadBak(request.fileName));
            }
            if (!QFile::rename(LocalFile(), request.fileName))
                fehler = QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(request.fileName);
        } else {
            QFile::remove(LocalFile());
            fehler = httpDownloadClose;
        }
    }
    FEnableCount = 0;
    nbCancel->setText(QStringLiteral("Schließen"));
    nbCancel->setEnabled(true);
    miAbbrechen->setEnabled(true);
    pbUpdate->hide();
    lbSichernInfo->setText(QString());
    if (!fehler.isEmpty() && fehler != httpDownloadClose)
        throw Exception(fehler);
    if (FAutoStart) {
        CanClose = true;
        if (IsModal())
            SetModalResult(mrOk);
        else
            Close();
    }
}

void DateiHerunterladen(const QString& remote, const QString& local, bool onlyIfNew)
{
    std::unique_ptr<TfmHttpFileDownload> fm(TFormBase::CreateForm<TfmHttpFileDownload>());
    if (QWidget* haupt = TApplication::Instance().MainForm())
        fm->move(haupt->frameGeometry().center() - QPoint(fm->width() / 2, fm->height() / 2));
    fm->SetRemoteFile(remote);
    if (local.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0)
        fm->SetSelectMode(true);
    else
        fm->SetLocalFile(local);
    fm->SetOnlyIfNew(onlyIfNew);
    fm->SetAutoStart(true);
    fm->SetMainTitle(QStringLiteral("Download"));
    fm->SetTitle(QFileInfo(local).fileName());
    fm->ShowModal();
    const bool aborted = fm->Aborted();
    fm.reset();
    if (aborted)
        throw ESilentRIViolation(QStringLiteral("Abbruch"));
}
