/*
 * Fetches the notices of a tax office's databox and shows them one at a time. Showing the list
 * window reads the stored credentials and logs in at once if they are complete; the login opens
 * the service session, swaps the login panel for the list and fills it. Each row carries an index
 * into DataboxContent, through which the chosen entry is found, downloaded and handed to a modal
 * detail window that stores it on disk before showing it. Session and login have a flag each, and
 * abmelden() undoes them in reverse order from both the close handler and the destructor.
 */
#include "app/auditexport/FFONDatabox.h"

#include "app/auditexport/EinzelFenster.h"
#include "app/auditexport/GDPdUExport.h"
#include "app/converters/framework/XmlTransformieren.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitIOUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtXml/QDomDocument>

namespace {

const QString kZeilenende = QStringLiteral("\r\n");

// The one reference that Oeffnen() and Offen() share. QPointer turns null when the window is
// destroyed, so neither can reach a freed one.
QPointer<TfmFONDataboxB>& databoxFenster()
{
    static QPointer<TfmFONDataboxB> f;
    return f;
}

void nachrichtSchreiben(const QString& datei, const QByteArray& inhalt)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). After a
    // failed or short write an existing file keeps its old content.
    QSaveFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(datei));
}

// Tells the PIN mask from typed text: "****" is one, "12**" is not, and neither is an empty field.
bool nurSterne(const QString& s) { return !s.isEmpty() && s.count(u'*') == s.size(); }

} // namespace

namespace FONDatabox {

bool Ansehbar(const DBObjectTypeExtEx& e)
{
    // Only the first letter counts, and only as a capital. An empty kind gives a null QChar, which
    // matches none of the three, so the decision passes on to the file kind and the subject.
    const QChar art = e.erltyp.isEmpty() ? QChar() : e.erltyp.at(0);
    if (art == u'I' || art == u'M' || art == u'P')
        return true;
    const QString fileart = e.fileart.trimmed().toUpper();
    if (fileart == QLatin1String("PDF") || fileart == QLatin1String("HTM"))
        return true;
    // The ending is tested without a dot, so "Bescheid.pdf" passes and "Bescheid PDF" does too.
    const QString bez = e.filebez.trimmed().toUpper();
    return bez.endsWith(QLatin1String("HTM")) || bez.endsWith(QLatin1String("PDF")) || bez.endsWith(QLatin1String("HTML"));
}

std::vector<std::pair<QDate, QDate>> Zeitfenster(const QDateTime& jetzt)
{
    std::vector<std::pair<QDate, QDate>> r;
    const QDateTime grenze = jetzt.addDays(-30);
    for (int i = 0; i < 5; ++i) {
        const QDateTime bis = jetzt.addDays(-6 * i);
        // A window reaches back five days and the next one ends six days earlier, so neighbours
        // share no date. With jetzt on 31 March the first two are 26 to 31 March and 20 to 25
        // March.
        const QDateTime von = std::max(bis.addDays(-5), grenze);
        r.emplace_back(von.date(), bis.date());
    }
    return r;
}

QString Ordner()
{
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    // Each client has a folder of its own, named by its code. The slash at the end lets Process()
    // append the file stem directly.
    return ProgExportOrdner + QStringLiteral("FBFON/DataBox/") + (mandant ? QString::number(mandant->fCode) : QString()) + u'/';
}

QString DateiStamm(const QString& filebez)
{
    // The subject comes from the server: it names a file in this folder and nothing else.
    QString s = CleanFilename(QString(filebez).replace(u'.', u'-')).trimmed();
    // A subject that leaves nothing usable still needs a name. Since the dots are already dashes,
    // the only extension a file gets is the one Process() appends.
    return s.isEmpty() ? QStringLiteral("Mitteilung") : s;
}

} // namespace FONDatabox

// QTextBrowser asks here for pictures, style sheets and link targets while it lays out a text; the
// invalid QVariant leaves each of them out.
QVariant TDataboxBrowser::loadResource(int, const QUrl&) { return QVariant(); }

// ---------------------------------------------------------------------------------------------

TfmFONDataboxD::TfmFONDataboxD(const QByteArray& inhalt, const QString& filebez, const DBObjectTypeExtEx* daten, QWidget* owner)
    : TFormBaseDetail(owner), FContent(inhalt), FFilebez(filebez), FData(daten)
{
    setObjectName(QStringLiteral("fmFONDataboxD"));
    auto* box = new QVBoxLayout(this);
    htmlt1 = new TDataboxBrowser(this);
    htmlt1->setObjectName(QStringLiteral("htmlt1"));
    // Both are off so that a click on a link in a message neither replaces the shown text nor
    // starts a browser.
    htmlt1->setOpenLinks(false);
    htmlt1->setOpenExternalLinks(false);
    btnDrucken = new QPushButton(QStringLiteral("Drucken"), this);
    btnDrucken->setObjectName(QStringLiteral("btnDrucken"));
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    box->addWidget(htmlt1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(btnDrucken);
    knoepfe->addWidget(btnSchliessen);
    box->addLayout(knoepfe);
    resize(760, 560);
    SetCaption(QStringLiteral("Databox"));
    ConnectGuarded(btnDrucken, &QPushButton::clicked, [this] { Drucken(); });
    ConnectGuarded(btnSchliessen, &QPushButton::clicked, [this] { DoCancel(); });
}

// Picks one of three ways by the subject's ending or the file kind: HTML first, then PDF, and
// everything else as XML. Each way stores its file before it displays or opens it, and sets
// Gezeigt to the file Drucken() will open.
void TfmFONDataboxD::Process()
{
    const QString ordner = FONDatabox::Ordner();
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(ordner));
    // The ending survives the cleaning without its dot: "Bescheid.pdf" becomes "Bescheid-pdf",
    // still matches PDF below and is stored as "Bescheid-pdf.pdf".
    filename = ordner + FONDatabox::DateiStamm(FFilebez);
    const QString art = FData ? FData->fileart.trimmed() : QString();
    SetCaption(QStringLiteral("Databox Mitteilung: ") + FFilebez);
    if (filename.endsWith(QLatin1String("HTML"), Qt::CaseInsensitive) || filename.endsWith(QLatin1String("HTM"), Qt::CaseInsensitive)
        || art == QLatin1String("HTM")) {
        Gezeigt = filename + QStringLiteral(".html");
        nachrichtSchreiben(Gezeigt, FContent);
        htmlt1->setHtml(QString::fromUtf8(FContent));
        return;
    }
    if (filename.endsWith(QLatin1String("PDF"), Qt::CaseInsensitive) || art.toUpper() == QLatin1String("PDF")) {
        htmlt1->setPlainText(QStringLiteral("PDF wird in externem Programm geöffnet"));
        Gezeigt = filename + QStringLiteral(".pdf");
        nachrichtSchreiben(Gezeigt, FContent);
        // The viewer runs detached, so it can stay open after this window is closed.
        DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {Gezeigt}, QString());
        return;
    }
    // An XML message: stored as it came, then rendered by the installation's stylesheet. A
    // document that does not load stays empty; the transformation says so.
    QDomDocument doc;
    try {
        nachrichtSchreiben(filename + QStringLiteral(".xml"), FContent);
        if (doc.setContent(FContent)) {
            QDomElement wurzel = doc.documentElement();
            // The subject is not part of the downloaded content, so it is added as the root's
            // first child, where a stylesheet can read it. As a text node it is escaped, whatever
            // characters it holds.
            QDomElement bez = doc.createElement(QStringLiteral("FILEBEZ"));
            bez.appendChild(doc.createTextNode(FFilebez));
            wurzel.insertBefore(bez, wurzel.firstChild());
        } else {
            doc = QDomDocument();
        }
    } catch (...) {
        // A failure to store the file ends here as well, and the transformation then gets the
        // empty document.
        doc = QDomDocument();
    }
    // The most specific stylesheet is tried first: kind "P" with "X1" looks for
    // FONDataBoxInfo_P_X1.xslt, and the general FONDataBoxInfo.xslt serves when that file does not
    // exist. Both parts come from the service and are cleaned because they become part of a file
    // name.
    QString xslt = InstallationsDatei(QStringLiteral("FONDataBoxInfo_%1_%2.xslt")
                                          .arg(CleanFilename(FData ? FData->erltyp.trimmed() : QString()),
                                               CleanFilename(FData ? FData->anbringen.trimmed() : QString())));
    if (!QFileInfo(xslt).isFile())
        xslt = InstallationsDatei(QStringLiteral("FONDataBoxInfo.xslt"));
    const QString xml = doc.toString();
    QString html;
    try {
        html = XmlTransformieren::XmlTransformieren(xml, XmlTransformieren::DateiLesen(xslt));
    } catch (...) {
        // The untransformed text goes into the browser before the error travels on to the caller.
        htmlt1->setPlainText(xml);
        throw;
    }
    html.replace(QLatin1String("charset=UTF-16"), QLatin1String("charset=iso-8859-1"));
    Gezeigt = filename + QStringLiteral(".html");
    nachrichtSchreiben(Gezeigt, html.toUtf8());
    htmlt1->setHtml(html);
}

void TfmFONDataboxD::Drucken()
{
    // Gezeigt is empty until Process() has got as far as naming a file, and the file itself may
    // have been removed since.
    if (Gezeigt.isEmpty() || !QFileInfo(Gezeigt).isFile())
        throw Exception(QStringLiteral("Die Mitteilung wurde nicht gespeichert."));
    // Printing is left to the desktop's program for the file; nothing is sent to a printer here.
    DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {Gezeigt}, QString());
}

// ---------------------------------------------------------------------------------------------

TfmFONDataboxB::TfmFONDataboxB(QWidget* owner) : TFormBaseDetail(owner)
{
    fIsModless = true;
    setObjectName(QStringLiteral("fmFONDataboxB"));
    auto* box = new QVBoxLayout(this);
    // The window has two panels, one for the login and one for the list. FormShow() starts with
    // the first, and a successful login hides it and shows the second.
    pnlLogin = new QWidget(this);
    pnlLogin->setObjectName(QStringLiteral("pnlLogin"));
    auto* form = new QFormLayout(pnlLogin);
    edtTid = new QLineEdit(pnlLogin);
    edtTid->setObjectName(QStringLiteral("edtTid"));
    edtBenId = new QLineEdit(pnlLogin);
    edtBenId->setObjectName(QStringLiteral("edtBenId"));
    edtPIN = new QLineEdit(pnlLogin);
    edtPIN->setObjectName(QStringLiteral("edtPIN"));
    edtPIN->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("Anmelden"), pnlLogin);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    mmoError = new QPlainTextEdit(pnlLogin);
    mmoError->setObjectName(QStringLiteral("mmoError"));
    mmoError->setReadOnly(true);
    form->addRow(QStringLiteral("Teilnehmer ID:"), edtTid);
    form->addRow(QStringLiteral("Benutzer ID:"), edtBenId);
    form->addRow(QStringLiteral("PIN:"), edtPIN);
    form->addRow(QString(), btnLogin);
    form->addRow(mmoError);
    pnlDatabox = new QWidget(this);
    pnlDatabox->setObjectName(QStringLiteral("pnlDatabox"));
    auto* liste = new QVBoxLayout(pnlDatabox);
    tvDataBox = new QTreeWidget(pnlDatabox);
    tvDataBox->setObjectName(QStringLiteral("tvDataBox"));
    tvDataBox->setHeaderLabels({QStringLiteral("Status"), QStringLiteral("Betreff"), QStringLiteral("Art"), QStringLiteral("Zustellungsdatum")});
    tvDataBox->setRootIsDecorated(false);
    tvDataBox->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvDataBox->setColumnWidth(1, 360);
    btnReload = new QPushButton(QStringLiteral("Aktualisieren"), pnlDatabox);
    btnReload->setObjectName(QStringLiteral("btnReload"));
    btnShow = new QPushButton(QStringLiteral("Ansehen"), pnlDatabox);
    btnShow->setObjectName(QStringLiteral("btnShow"));
    btnClose = new QPushButton(QStringLiteral("Schließen"), pnlDatabox);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    liste->addWidget(tvDataBox);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(btnReload);
    knoepfe->addStretch();
    knoepfe->addWidget(btnShow);
    knoepfe->addWidget(btnClose);
    liste->addLayout(knoepfe);
    box->addWidget(pnlLogin);
    box->addWidget(pnlDatabox);
    resize(760, 480);
    // textChanged also fires for setText(), so the button follows the fields when FormShow() fills
    // them and not only while the user types.
    for (QLineEdit* e : {edtTid, edtBenId, edtPIN})
        connect(e, &QLineEdit::textChanged, this, [this] { LoginButtonAktualisieren(); });
    ConnectGuarded(btnLogin, &QPushButton::clicked, [this] { btnLoginClick(); });
    ConnectGuarded(btnReload, &QPushButton::clicked, [this] { btnReloadClick(); });
    ConnectGuarded(btnShow, &QPushButton::clicked, [this] { btnShowClick(); });
    ConnectGuarded(tvDataBox, &QTreeWidget::itemDoubleClicked, [this] { btnShowClick(); });
    ConnectGuarded(btnClose, &QPushButton::clicked, [this] { DoCancel(); });
}

TfmFONDataboxB::~TfmFONDataboxB()
{
    // An exception leaving a destructor would end the program. After a normal close both flags are
    // usually down already and abmelden() has nothing left to do.
    try {
        abmelden();
    } catch (...) {
        // The session ends with the window whether the service answers or not.
    }
}

void TfmFONDataboxB::FormShow()
{
    TFormBaseDetail::FormShow();
    SetCaption(QStringLiteral("FinanzONLINE Databox"));
    FONInitialized = false;
    Loggedin = false;
    pnlLogin->show();
    pnlDatabox->hide();
    // Without an open company there is no tax office either, and both cases end in the same error.
    const std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!hf)
        throw EValidationViolation(QStringLiteral("Hausfinanzamt Österreich existiert nicht"));
    const ListenDruck::TTextSchluessel k = FONSchluessel();
    FTid = hf->LFON_Teilnehmerkenn().trimmed();
    FBenId = hf->LFON_Benutzerkennung().trimmed();
    FPIN = hf->LFON_PIN().trimmed();
    // The two IDs are shown in readable form and can be edited. The members keep the stored form.
    edtTid->setText(k.Anzeige(FTid));
    edtBenId->setText(k.Anzeige(FBenId));
    // The PIN itself never reaches the field, only a mask for it; pin() goes back to the stored
    // value as long as the field holds nothing but stars.
    edtPIN->setText(FPIN.isEmpty() ? QString() : k.Maske(FPIN));
    LoginButtonAktualisieren();
    // With all three fields filled the user need not press the button. If the service refuses, the
    // login panel is still there for another attempt.
    if (btnLogin->isEnabled())
        btnLoginClick();
}

void TfmFONDataboxB::LoginButtonAktualisieren()
{
    btnLogin->setEnabled(!edtTid->text().isEmpty() && !edtBenId->text().isEmpty() && !edtPIN->text().isEmpty());
}

QString TfmFONDataboxB::teilnehmer() const { return edtTid->text().trimmed(); }
QString TfmFONDataboxB::benutzer() const { return edtBenId->text().trimmed(); }

// An untouched mask stands for the stored PIN, which is deciphered only at this point. Anything
// else is taken as typed and, unlike the two IDs, is not trimmed. Without a stored PIN even a text
// of stars goes out as it is.
QString TfmFONDataboxB::pin() const
{
    if (nurSterne(edtPIN->text()) && !FPIN.isEmpty())
        return FONSchluessel().Entschluesseln(FPIN);
    return edtPIN->text();
}

void TfmFONDataboxB::btnLoginClick()
{
    WaitStart();
    // The guard ends the wait display on every way out: the early return after a fault, an
    // exception and the normal end.
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitSetStaticText(QStringLiteral("Databox Abfrage"));
    // A session opened by a failed attempt is kept, so the next attempt only repeats the login.
    if (!FONInitialized) {
        WaitInfo(0, QStringLiteral("Initialisiere Session..."));
        fSession = FONSessionOeffnen();
        FONInitialized = true;
    }
    WaitInfo(0, QStringLiteral("Anmelden..."));
    TFONLoginAntwort a;
    try {
        a = fSession->FONLoginKlar(teilnehmer(), benutzer(), pin());
    } catch (const ESoapFault& f) {
        // A fault from the service is written to the panel, with its detail if there is one and
        // its message otherwise, and the user can correct the fields. A return code other than 0
        // is raised as an error instead.
        mmoError->appendPlainText(FONFaultDetail(f.detailXml.isEmpty() ? f.message : f.detailXml));
        mmoError->appendPlainText(QString());
        mmoError->appendPlainText(QStringLiteral("Fehlernummer: ") + f.code);
        return;
    }
    if (a.rc != 0)
        throw Exception(QStringLiteral("FinanzOnline Session konnte nicht initialisiert werde!!") + kZeilenende + QString::number(a.rc) + QStringLiteral(": ")
                        + a.msg);
    // Must be set before the reload, which returns at once while nobody is logged in.
    Loggedin = true;
    pnlLogin->hide();
    pnlDatabox->show();
    btnReloadClick();
}

void TfmFONDataboxB::btnReloadClick()
{
    if (!Loggedin || !fSession)
        return;
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitSetStaticText(QStringLiteral("Databox Abfrage"));
    WaitInfo(0, QStringLiteral("Aktualisieren..."));
    // The rows go before the entries because they hold indexes into DataboxContent. If a query
    // below throws, both stay empty and no row points at a missing entry.
    tvDataBox->clear();
    DataboxContent.clear();
    // The two invalid dates stand for the query without a period; the windows add their entries
    // behind it.
    std::vector<std::unique_ptr<DBObjectTypeExtEx>> liste = fSession->FONDatabox(teilnehmer(), benutzer(), QDate(), QDate());
    for (const auto& [von, bis] : FONDatabox::Zeitfenster(QDateTime::currentDateTime()))
        for (auto& e : fSession->FONDatabox(teilnehmer(), benutzer(), von, bis))
            liste.push_back(std::move(e));
    DataboxContent = std::move(liste);
    for (size_t i = 0; i < DataboxContent.size(); ++i) {
        const DBObjectTypeExtEx& e = *DataboxContent[i];
        const QDateTime zeit = e.ts_zust_dat();
        // A delivery date that is invalid or before 1999 is not formatted; the service's own text
        // appears instead, so the user still sees what was sent.
        auto* z = new QTreeWidgetItem(
            {e.status == QLatin1String("1") ? QStringLiteral("gelesen") : QStringLiteral("ungelesen"), e.filebez, e.erltyp,
             zeit.isValid() && zeit.date() >= QDate(1999, 1, 1) ? zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : e.ts_zust()});
        // The link from row to entry that Aktuell() reads back. It holds for any row order, but
        // only until DataboxContent is filled again.
        z->setData(0, Qt::UserRole, qulonglong(i));
        if (e.status.isEmpty()) {
            QFont f = z->font(0);
            f.setBold(true);
            for (int c = 0; c < 4; ++c)
                z->setFont(c, f);
        }
        // Green rows can be opened here, red ones only get a notice from btnShowClick(). The
        // status column keeps its normal background.
        const QColor farbe = FONDatabox::Ansehbar(e) ? QColor(0xA9, 0xEF, 0xA7) : QColor(0xEF, 0xA7, 0xA7);
        for (int c = 1; c < 4; ++c)
            z->setBackground(c, farbe);
        tvDataBox->addTopLevelItem(z);
    }
    if (tvDataBox->topLevelItemCount() > 0)
        tvDataBox->setCurrentItem(tvDataBox->topLevelItem(0));
}

// The list keeps ownership of the entry, so the pointer is good only until the next reload or
// close. The bounds check covers an index that no longer fits.
DBObjectTypeExtEx* TfmFONDataboxB::Aktuell() const
{
    QTreeWidgetItem* z = tvDataBox->currentItem();
    if (!z)
        return nullptr;
    const size_t i = size_t(z->data(0, Qt::UserRole).toULongLong());
    return i < DataboxContent.size() ? DataboxContent[i].get() : nullptr;
}

void TfmFONDataboxB::btnShowClick()
{
    DBObjectTypeExtEx* e = Aktuell();
    if (!e || !fSession)
        return;
    // Tested before anything is fetched, so an entry that cannot be shown is not downloaded
    // either.
    if (!FONDatabox::Ansehbar(*e)) {
        UiServices().MessageDlg(QStringLiteral("Dieser Nachrichtentyp kann nur in FinanzONLINE betrachtet werden!"), mtInformation, MsgBtn(mbOK), 0);
        return;
    }
    // Asks from exactly 30 days on, which is 2,592,000 seconds. An entry without a valid date is
    // opened without the question, and any answer but Yes leaves it on the server.
    if (e->ts_zust_dat().isValid() && e->ts_zust_dat().secsTo(QDateTime::currentDateTime()) >= 30LL * 24 * 3600
        && UiServices().MessageDlg(QStringLiteral("Die ausgewählte Mitteilung ist älter als 30 Tage. \r\nDesalb wird sie nach dem Ansehen vom "
                                                  "Server des Finanzamtes gelöscht.\r\n\r\nWollen Sie fortfahren?"),
                                   mtConfirmation, mbYesNo, 0)
               != mrYes)
        return;
    // The inner block ends the wait display before the modal window opens; otherwise it would last
    // until the user closes the message.
    QByteArray inhalt;
    {
        WaitStart();
        const auto stop = qScopeGuard([] { WaitStop(); });
        WaitSetStaticText(QStringLiteral("Databox Abfrage"));
        inhalt = fSession->FONDataboxEintrag(teilnehmer(), benutzer(), e->applkey);
    }
    // The detail window only borrows the entry. It is modal and destroyed on leaving this method,
    // while DataboxContent still holds the entry.
    auto d = std::make_unique<TfmFONDataboxD>(inhalt, e->filebez, e, this);
    d->Process();
    d->ShowModal();
}

// Logs out first and closes the session second, because the logout still needs it. Each flag is
// cleared before its call, so a call that fails is not repeated by the destructor.
void TfmFONDataboxB::abmelden()
{
    if (Loggedin && fSession) {
        Loggedin = false;
        fSession->FONLogoutKlar(teilnehmer(), benutzer());
    }
    if (FONInitialized) {
        FONInitialized = false;
        FONSessionSchliessen(fSession);
    }
}

void TfmFONDataboxB::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    tvDataBox->clear();
    try {
        abmelden();
    } catch (...) {
        // When the logout throws, abmelden() never gets to closing the session, so that is made up
        // for here.
        FONSessionSchliessen(fSession);
        DataboxContent.clear();
        // Set before the error is passed on, so that the window is freed even when the service
        // does not answer.
        action = caFree;
        throw;
    }
    DataboxContent.clear();
    // Freeing the window clears the shared reference, and the next Oeffnen() builds a new one.
    action = caFree;
}

TfmFONDataboxB* TfmFONDataboxB::Oeffnen() { return EinzelFensterOeffnen(databoxFenster()); }

TfmFONDataboxB* TfmFONDataboxB::Offen() { return databoxFenster().data(); }

namespace FFONDatabox {

namespace {
// The key under which the command is both inserted and removed; the two must match.
const char kDataboxBefehl[] = "miSteuernundMeldungenSteuermeldungenDataboxeins";
}

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kDataboxBefehl), [](TfmMainFibu*) { TfmFONDataboxB::Oeffnen(); });
}

void Entfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kDataboxBefehl)); }

} // namespace FFONDatabox
