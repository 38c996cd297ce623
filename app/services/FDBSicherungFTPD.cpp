/*
 * Sends one file, or only a message, to support from a modal window. FormShow builds subject and
 * text from FFilename, the file kind and the support settings, so these have to be set before the
 * window appears. The upload runs inside the click handler: the file is zipped if wanted, handed
 * to TSupportUploadHttps, and the returned link goes into the notification. Because the handler
 * blocks meanwhile, the progress callback processes the window messages, which is how a click on
 * the abort button gets through. The two flags AbortTransfer and TransferAborted carry that click
 * on to the upload.
 */
#include "app/services/FDBSicherungFTPD.h"

#include "app/services/FDBSicherungFTPDUpload.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/DivUtils.h"
#include "base/utils/VersionUtils.h"
#include "base/utils/Ziputils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

std::function<void(int)> DBSicherungMeldung = [](int qid) { glbQuestionMgr().ShowMessage(qid); };
std::function<void(const QString&, const QString&, const QString&)> DBSicherungEMail =
    [](const QString& address, const QString& subject, const QString& body) {
        EMailToMAPI(address, subject, body, nullptr, nullptr, true, true);
    };

// The speed is a divisor and must be above zero; Fortschritt calls this only from 0.01 KB/s
// upwards. The added second keeps the estimate from reading zero while bytes remain. Example: 3
// GiB at 800 KB/s is 3145728 / 800 = 3932.16, cut to 3932 and raised to 3933 seconds, shown as 1
// Stunden 5 Minuten 33 Sekunden.
QString DBSicherungRestdauer(int64_t rest, double kbProSekunde)
{
    const int64_t s = int64_t(double(rest) / 1024.0 / kbProSekunde) + 1;
    return QStringLiteral("Dauer ca. %1 Stunden %2 Minuten %3 Sekunden").arg(s / 3600).arg((s / 60) % 60).arg(s % 60);
}

TfmDBSicherungFTPD::TfmDBSicherungFTPD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmDBSicherungFTPD"));
    auto* grid = new QGridLayout(this);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    edFilename = new QLineEdit(this);
    named(edFilename, "edFilename");
    // Read-only, so the user changes the file only through the "..." action or the X button, and
    // both keep FFilename, which the upload uses, in step with this field.
    edFilename->setReadOnly(true);
    QAction* ellipsis = edFilename->addAction(QIcon(), QLineEdit::TrailingPosition);
    ellipsis->setObjectName(QStringLiteral("edFilenameSelect"));
    ellipsis->setText(QStringLiteral("..."));
    nbDeleteFileName = new QPushButton(QStringLiteral("X"), this);
    named(nbDeleteFileName, "nbDeleteFileName");
    cbZIP = new QCheckBox(QStringLiteral("komprimieren"), this);
    named(cbZIP, "cbZIP");
    cbZIP->setChecked(true);
    lbBetreff = new QLabel(QStringLiteral("Betreff:"), this);
    named(lbBetreff, "lbBetreff");
    edBetreff = new QLineEdit(this);
    named(edBetreff, "edBetreff");
    lbText = new QLabel(QStringLiteral("Text:"), this);
    named(lbText, "lbText");
    edText = new QPlainTextEdit(this);
    named(edText, "edText");
    edText->setTabChangesFocus(true);
    lbStatus = new QLabel(this);
    named(lbStatus, "lbStatus");
    pbStatus = new QProgressBar(this);
    named(pbStatus, "pbStatus");
    lbURL = new QLabel(this);
    named(lbURL, "lbURL");
    lbURL->setOpenExternalLinks(true);
    lbDatenschutz = new QLabel(QStringLiteral("Datenschutzerklärung"), this);
    named(lbDatenschutz, "lbDatenschutz");
    lbDatenschutz->setOpenExternalLinks(true);
    nbHTTPUpload = new QPushButton(QStringLiteral("per HTTPS übertragen"), this);
    named(nbHTTPUpload, "nbHTTPUpload");
    nbHTTPUpload->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Schließen"), this);
    named(nbCancel, "nbCancel");
    nbAbort = new QPushButton(QStringLiteral("Abbrechen"), this);
    named(nbAbort, "nbAbort");
    nbAbort->hide();

    grid->addWidget(edFilename, 0, 0, 1, 2);
    grid->addWidget(nbDeleteFileName, 0, 2);
    grid->addWidget(cbZIP, 1, 0, 1, 3);
    grid->addWidget(lbBetreff, 2, 0);
    grid->addWidget(edBetreff, 2, 1, 1, 2);
    grid->addWidget(lbText, 3, 0);
    grid->addWidget(edText, 3, 1, 1, 2);
    grid->addWidget(lbStatus, 4, 0, 1, 3);
    grid->addWidget(pbStatus, 5, 0, 1, 3);
    grid->addWidget(lbURL, 6, 0);
    grid->addWidget(lbDatenschutz, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(nbHTTPUpload);
    buttons->addWidget(nbAbort);
    buttons->addWidget(nbCancel);
    grid->addLayout(buttons, 7, 0, 1, 3);

    ConnectGuarded(ellipsis, &QAction::triggered, [this] { edFilenameSelect(); });
    ConnectGuarded(nbDeleteFileName, &QPushButton::clicked, [this] { nbDeleteFileNameClick(); });
    ConnectGuarded(nbHTTPUpload, &QPushButton::clicked, [this] { nbHTTPUploadClick(); });
    ConnectGuarded(nbAbort, &QPushButton::clicked, [this] { nbAbortClick(); });
    // AlleAktivieren disables this button while an upload runs, because the callbacks of the
    // running upload still write to the window's labels and members.
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] {
        if (nbCancel->isEnabled())
            SetModalResult(mrCancel);
    });
    resize(520, 420);
}

void TfmDBSicherungFTPD::Create()
{
    TFormBaseDetail::Create();
    SetCaption(QStringLiteral("Datensicherung übertragen"));
    lbStatus->clear();
    lbURL->clear();
    const TSupportUploadEinstellungen& e = SupportUploadEinstellungen();
    // Without a configured address the label keeps the plain text given in the constructor and has
    // no link to open.
    if (!e.DatenschutzAdresse.isEmpty())
        lbDatenschutz->setText(QStringLiteral("<a href=\"%1\">Datenschutzerklärung</a>").arg(e.DatenschutzAdresse.toHtmlEscaped()));
    // Overwrites whatever kind was set earlier: SetDateityp has an effect on subject and text only
    // between Create and FormShow.
    FDateityp = QStringLiteral("Datensicherung");
    AlleAktivieren(true);
}

// Files that are already archives are not compressed again. Only the last suffix counts, in any
// case: "daten.tar.Zip" clears the box, "daten.fdb" and an empty name set it. It runs again with
// each newly chosen file and then replaces the user's own tick.
void TfmDBSicherungFTPD::CbZipSetzen()
{
    const QString ext = QFileInfo(FFilename).suffix().toUpper();
    cbZIP->setChecked(!(ext == QLatin1String("ZIP") || ext == QLatin1String("RAR") || ext == QLatin1String("7Z")));
}

void TfmDBSicherungFTPD::FormShow()
{
    TFormBaseDetail::FormShow();
    const TSupportUploadEinstellungen& e = SupportUploadEinstellungen();
    edFilename->setText(FFilename);
    CbZipSetzen();
    nbHTTPUpload->setFocus();
    edBetreff->setText(FDateityp + QStringLiteral(" an ") + e.SupportName + QStringLiteral(". ") + QStringLiteral("KdNR: ") +
                       e.Kundennummer);
    const VersionUtils::TVersion v(ProgVersion);
    QString benutzer;
    // The name stays empty when no client information or no user is present; the message is built
    // all the same.
    if (FibuInfo && FibuInfo->SBenutzer())
        benutzer = FibuInfo->SBenutzer()->LAnmeldename();
    const QStringList lines{
        VeltaraConst::ProductName() + u' ' + FDateityp,
        QString(),
        QStringLiteral("Datum, Uhrzeit: ") + UiServices().Now().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
        QStringLiteral("Benutzer: ") + benutzer,
        QStringLiteral("Version: ") + QStringLiteral("%1.%2 (Release %3 Build %4)")
                                          .arg(v.Major())
                                          .arg(v.Minor(), 2, 10, QLatin1Char('0'))
                                          .arg(v.Release())
                                          .arg(v.Build()),
        QStringLiteral("KdnNr: ") + e.Kundennummer,
        QStringLiteral("Datei: ") + QFileInfo(FFilename).fileName(),
        QStringLiteral("Name: ") + e.Kundenname,
        QString(),
    };
    // The edit field holds these as separate lines and returns them with plain line feeds, which
    // is why Benachrichtigen restores the "\r\n".
    edText->setPlainText(lines.join(QStringLiteral("\r\n")));
}

void TfmDBSicherungFTPD::edFilenameSelect()
{
    TFileDialogRequest request;
    request.title = QStringLiteral("Datei wählen");
    request.initialDir = FBaseDir;
    // A cancelled dialog leaves the former file and the tick for compressing as they were.
    if (!UiServices().FileDialog(request))
        return;
    FFilename = request.fileName;
    edFilename->setText(FFilename);
    CbZipSetzen();
}

void TfmDBSicherungFTPD::nbDeleteFileNameClick()
{
    // An empty FFilename is a valid state: the upload handler then sends only the message.
    FFilename.clear();
    edFilename->clear();
}

void TfmDBSicherungFTPD::nbAbortClick()
{
    // Only leaves a mark. The click arrives while Fortschritt processes messages, and Fortschritt
    // evaluates the mark right afterwards.
    AbortTransfer = true;
}

// Knows three states through `a` and FisUebertragungOK. Ready (true): sending and closing are
// possible. Running (false, not yet OK): only the abort button can be used. Finished (false, OK):
// closing is possible again, sending and aborting are not.
void TfmDBSicherungFTPD::AlleAktivieren(bool a)
{
    FisAllEnabled = a;
    nbHTTPUpload->setEnabled(a);
    nbAbort->setVisible(!a && !FisUebertragungOK);
    nbCancel->setEnabled(a || FisUebertragungOK);
}

QString TfmDBSicherungFTPD::DateiVorbereiten(QString& tempOrdner)
{
    if (!cbZIP->isChecked())
        return FFilename;
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/FTPXXXXXX"));
    if (!dir.isValid())
        throw Exception(QStringLiteral("Der temporäre Ordner kann nicht angelegt werden."));
    // The zip must outlive this local object, so the folder is left standing here and the caller
    // removes it.
    dir.setAutoRemove(false);
    // Set before zipping, so that the caller also clears the folder away when ZipFiles raises.
    tempOrdner = dir.path();
    const QFileInfo info(FFilename);
    // The full file name is kept in front of the new suffix: "daten.fdb" becomes "daten.fdb.zip".
    // The upload passes this name to the server.
    const QString zip = tempOrdner + u'/' + info.fileName() + QStringLiteral(".zip");
    TWaitScope wait;
    WaitIndicator().Info(-1, QStringLiteral("komprimiere..."));
    ZipFiles(zip, info.absolutePath(), QStringList{ info.absoluteFilePath() }, false, false);
    return zip;
}

// Returns false to stop the running request, and does so at most once per upload.
bool TfmDBSicherungFTPD::Fortschritt(int64_t uebertragen, int64_t maximum)
{
    // Must come before the flags are read below, so that an abort click waiting in the queue takes
    // effect in this same call.
    UiServices().ProcessMessages();
    // The speed is the average since OnStart, not the current one. With no time elapsed the former
    // value stays, which avoids a division by zero.
    const double e = (UiServices().Now().toMSecsSinceEpoch() - STime.ToDateTime().toMSecsSinceEpoch()) / 1000.0;
    if (e > 0)
        AverageSpeed = double(uebertragen) / 1024.0 / e;
    QString status = QString::number(AverageSpeed, 'f', 2) + QStringLiteral(" KB/s; ");
    // The sent count includes the form data around the file and can pass the maximum, so the
    // remaining time is shown only while something is left.
    if (AverageSpeed >= 0.01 && uebertragen < maximum)
        status += DBSicherungRestdauer(maximum - uebertragen, AverageSpeed);
    if (AktFilePos >= 0)
        status += QStringLiteral(" Übertragen: ") + QString::number(AktFilePos / (1024 * 1024)) + QStringLiteral("MByte");
    lbStatus->setText(status);
    // The progress bar takes an int; the value is capped like the range set in OnStart.
    pbStatus->setValue(int(std::min<int64_t>(uebertragen, INT_MAX)));
    bool weiter = true;
    // TransferAborted stays set until the next upload starts, so the Abgebrochen callback still
    // reports the abort after the request itself has ended.
    if (AbortTransfer && !TransferAborted) {
        TransferAborted = true;
        weiter = false;
    }
    AbortTransfer = false;
    return weiter;
}

// Every handled outcome closes the window: mrOk after an upload or a plain message, mrCancel after
// an Exception. Member state of an earlier run is reset first, since AlleAktivieren reads
// FisUebertragungOK.
void TfmDBSicherungFTPD::nbHTTPUploadClick()
{
    AktFilePos = -1;
    TransferAborted = false;
    FisUebertragungOK = false;
    AlleAktivieren(false);
    lbStatus->setText(QStringLiteral("Connecting"));
    bool erfolgreich = false;
    QString tempOrdner;
    // A copy of the file in the temporary folder is of no further use, whatever the outcome.
    struct TempWeg {
        QString& ordner;
        ~TempWeg()
        {
            if (!ordner.isEmpty())
                QDir(ordner).removeRecursively();
        }
    } tempWeg{ tempOrdner };
    try {
        if (FFilename.isEmpty()) {
            erfolgreich = true;
        } else {
            httpUpload = true;
            fn2 = DateiVorbereiten(tempOrdner);
            TSupportUploadHttps upload(SupportUploadEinstellungen());
            int64_t maximum = 0;
            upload.OnStatus = [this](const QString& s) { lbStatus->setText(s); };
            upload.OnStart = [&](int64_t groesse) {
                maximum = groesse;
                pbStatus->setRange(0, int(std::min<int64_t>(groesse, INT_MAX)));
                // Timing starts here, after the start request, so connecting does not lower the
                // average speed.
                STime = TDateTime::FromDateTime(UiServices().Now());
                AverageSpeed = 0;
            };
            upload.OnFortschritt = [&](int64_t gesendet) {
                AktFilePos = upload.AktFilePos;
                // Adds the finished chunks to the bytes of the current request: 1 MiB into the
                // third chunk gives 8 + 1 = 9 MiB. The position is -2 or -1 outside the chunk loop
                // and counts as 0 there.
                return Fortschritt(std::max<int64_t>(upload.AktFilePos, 0) + gesendet, maximum);
            };
            upload.Abgebrochen = [this] { return TransferAborted; };
            const QString link = upload.Hochladen(fn2);
            httpUpload = false;
            fLink = link;
            lbURL->setText(QStringLiteral("<a href=\"%1\">Download</a>").arg(link.toHtmlEscaped()));
            lbStatus->setText(QStringLiteral("Übertragung beendet"));
            pbStatus->setValue(0);
            // Has to be set before AlleAktivieren(false), which otherwise would show the state of
            // a running upload.
            FisUebertragungOK = true;
            erfolgreich = true;
            AlleAktivieren(false);
        }
    } catch (const Exception& ex) {
        httpUpload = false;
        UiServices().MessageDlg(QStringLiteral("Übertragung fehlgeschlagen! ") + ex.Message(), mtCustom, MsgBtn(mbOK), 0);
        AlleAktivieren(true);
    }
    if (erfolgreich)
        Benachrichtigen();
    SetModalResult(erfolgreich ? mrOk : mrCancel);
}

void TfmDBSicherungFTPD::Benachrichtigen()
{
    const TSupportUploadEinstellungen& e = SupportUploadEinstellungen();
    const QString betreff = edBetreff->text();
    // The ampersands are replaced before the link is appended, because the link may need its own
    // "&" between parameters.
    QString text = edText->toPlainText().replace(u'\n', QStringLiteral("\r\n")).replace(u'&', QStringLiteral("und"));
    if (!fLink.isEmpty())
        text += QStringLiteral("\r\n\r\n") + fLink;
    // The fallback e-mail carries the same subject and text, link included, so a failed
    // notification does not lose the upload.
    if (SupportBenachrichtigen(e, betreff, text)) {
        DBSicherungMeldung(1403);
        return;
    }
    DBSicherungMeldung(1402);
    DBSicherungEMail(e.SupportEMail, betreff, text);
}
