#include "app/vat/FONUploader.h"

#include "app/vat/UIDAbfrage.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/BaseQuestion.h"

#include <QtCore/QFile>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <algorithm>

namespace {

const QString FONZeilenende = QStringLiteral("\r\n");

QString FONAntwortBlock(const TFONUploadItem& item, const QString& text)
{
    return QStringLiteral("<font size=\"-1\" face=\"ms trebuchet,ms sans serif\"><table width=\"100%\" valign=\"left\" border=\"0\" "
                          "cellpadding=\"2\" cellspacing=\"5\"><tr><td bgcolor=\"")
           + (item.Success ? QStringLiteral("99FF99") : QStringLiteral("FFCCCC")) + QStringLiteral("\">")
           + item.DisplayName.toHtmlEscaped() + QStringLiteral(": <br/><b>") + text + QStringLiteral("</b></td></tr></table></font>");
}

} // namespace

QString FONUploadArtName(int32_t art)
{
    static const char* const namen[] = {"U30",  "JAHR_ERKL", "L1",   "KOM",  "SB",  "108",  "108AB", "U13",
                                        "JAB",  "IVF",       "RZ",   "DUE",  "UEB", "FVAN", "ZEAN",  "SBS",
                                        "KOMU", "EUST",      "TVW",  "SBZ",  "BIL", "VAT",  "VATAB", "BET",
                                        "LFH",  "FPH",       "NOVA", "STAB", "KA1", "KDUEB", "UEB_SA", "VPDGD"};
    return art >= 0 && art < int32_t(std::size(namen)) ? QString::fromLatin1(namen[art]) : QString();
}

TFONUploadWS::TFONUploadWS(QString teilnehmer, QString benutzer, QString pin)
    : FTeilnehmer(std::move(teilnehmer)), FBenutzer(std::move(benutzer)), FPin(std::move(pin))
{
}

TFONUploadWS::~TFONUploadWS() = default;

void TFONUploadWS::uploadFile(int32_t art, bool uebermittlung, QString& result, int32_t& rc, const QString& data)
{
    // A log-in that could not reach the server is tried again with the next file.
    if (!FSession)
        FSession = FONSessionOeffnen();
    if (!FSession->Login())
        FSession->FONLogin(FTeilnehmer, FBenutzer, FPin);
    const TFONLoginAntwort& login = *FSession->Login();
    if (login.rc != 0) {
        result = login.msg;
        rc = login.rc;
        return;
    }
    const TFONUploadAntwort a = FSession->FONFileUpload(FTeilnehmer, FBenutzer, FONUploadArtName(art), uebermittlung, data);
    result = a.msg;
    rc = a.rc;
}

void TFONUploadWS::Abmelden()
{
    if (FSession && FSession->Login() && FSession->Login()->rc == 0) {
        try {
            FSession->FONLogout(FTeilnehmer, FBenutzer);
        } catch (const Exception&) {
            // The server ends an abandoned session itself; the uploads are done either way.
        }
    }
    FONSessionSchliessen(FSession);
}

int TFONUploadList::Add(TFONUploadItem item)
{
    push_back(std::move(item));
    return int(size()) - 1;
}

void TFONUploadList::Insert(int index, TFONUploadItem item)
{
    if (index < 0 || size_t(index) > size())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    insert(begin() + index, std::move(item));
}

int TFONUploadList::IndexOf(const QString& datei) const
{
    const auto it = std::find_if(begin(), end(), [&datei](const TFONUploadItem& i) { return i.Datei == datei; });
    return it == end() ? -1 : int(it - begin());
}

int TFONUploadList::Remove(const QString& datei)
{
    const int i = IndexOf(datei);
    if (i >= 0)
        erase(begin() + i);
    return i;
}

bool TFONUploader::AddFile(const QString& datei)
{
    Items.Add({datei, 0, QString(), false});
    return true;
}

bool TFONUploader::AllFailed() const
{
    return std::none_of(Items.begin(), Items.end(), [](const TFONUploadItem& i) { return i.Success; });
}

bool TFONUploader::Upload()
{
    FAnswer.clear();
    TFONUploadWS ws(Teilnehmerkennung, Benutzerkennung, Pin);
    bool alle = true;
    for (TFONUploadItem& item : Items) {
        QString text;
        bool ok = false;
        try {
            QFile f(item.Datei);
            if (!f.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Die Datei ") + item.Datei + QStringLiteral(" kann nicht gelesen werden: ") + f.errorString());
            QString daten = AnsiToStr(f.readAll());
            daten.removeIf([](QChar c) { return c.unicode() < 32 && c != u'\r' && c != u'\n'; });
            int32_t rc = 0;
            ws.uploadFile(item.Art, !Test, text, rc, daten);
            ok = rc == 0;
            if (!ok)
                text += u' ' + QString::number(rc);
        } catch (const ESoapFault& f) {
            text = FONFaultDetail(f.detailXml) + QStringLiteral(" Fehlernummer: ") + f.code;
            ok = false;
        } catch (const Exception& e) {
            text = QStringLiteral("Derzeit bestehen Übertragungsprobleme mit dem Server<br/>von FinanzOnline.<br/>Probieren Sie die "
                                  "Übertragung später nochmals.<br/><br/>")
                   + e.Message().toHtmlEscaped() + QStringLiteral("<br/>XML:<br/>") + text.toHtmlEscaped();
            ok = false;
        }
        if (text.isEmpty()) {
            text = QStringLiteral("unbekannter Fehler");
            ok = false;
        }
        item.Success = ok;
        alle = alle && ok;
        if (!FAnswer.isEmpty())
            FAnswer += FONZeilenende + FONZeilenende + FONZeilenende;
        FAnswer += FONAntwortBlock(item, text);
    }
    ws.Abmelden();
    FSuccess = alle && !Items.empty();
    return alle;
}

bool TFONUploader::AskUpload()
{
    TfmFONUploaderD dlg(*this, Application().MainForm());
    dlg.ShowModal();
    return dlg.Erfolgreich();
}

TfmFONUploaderD::TfmFONUploaderD(TFONUploader& uploader, QWidget* owner)
    : TFormBase(owner), FUploader(uploader), FSchluessel(FONSchluessel())
{
    setObjectName(QStringLiteral("fmFONUploaderD"));
    setWindowTitle(QStringLiteral("FinanzOnline XML Übertragung"));
    auto* v = new QVBoxLayout(this);
    lbDateien = new QLabel(this);
    lbDateien->setObjectName(QStringLiteral("lbDateien"));
    lbUebermittlung = new QLabel(this);
    lbUebermittlung->setObjectName(QStringLiteral("lbUebermittlung"));
    lbStatus = new QLabel(QStringLiteral("Bitte Zugangsdaten ergänzen."), this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    v->addWidget(lbDateien);
    v->addWidget(lbUebermittlung);
    auto* f = new QFormLayout;
    const auto feld = [&](const char* name, const QString& label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        f->addRow(label, e);
        connect(e, &QLineEdit::textChanged, this, [this] { Knoepfe(); });
        return e;
    };
    edTeilnehmer = feld("edTeilnehmer", QStringLiteral("Teilnehmer-Identifikation:"));
    edBenutzer = feld("edBenutzer", QStringLiteral("Benutzerkennung:"));
    edPin = feld("edPin", QStringLiteral("PIN:"));
    edPin->setEchoMode(QLineEdit::Password);
    v->addLayout(f);
    v->addWidget(lbStatus);
    edAntwort = new QTextBrowser(this);
    edAntwort->setObjectName(QStringLiteral("edAntwort"));
    v->addWidget(edAntwort, 1);
    auto* kopieren = new QAction(QStringLiteral("&Kopieren"), edAntwort);
    kopieren->setObjectName(QStringLiteral("miKopieren"));
    kopieren->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    kopieren->setShortcutContext(Qt::WidgetShortcut);
    edAntwort->setContextMenuPolicy(Qt::ActionsContextMenu);
    edAntwort->addAction(kopieren);
    connect(kopieren, &QAction::triggered, this, [this] { QGuiApplication::clipboard()->setText(edAntwort->toPlainText()); });

    auto* knoepfe = new QHBoxLayout;
    nbUebertragen = new QPushButton(QStringLiteral("Übertragen"), this);
    nbUebertragen->setObjectName(QStringLiteral("nbUebertragen"));
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbUebertragen);
    knoepfe->addWidget(nbSchliessen);
    v->addLayout(knoepfe);
    auto* miUebertragen = new QAction(QStringLiteral("Übertragen"), this);
    miUebertragen->setObjectName(QStringLiteral("miUebertragen"));
    miUebertragen->setShortcut(QKeySequence(Qt::Key_F12));
    miUebertragen->setShortcutContext(Qt::WindowShortcut);
    addAction(miUebertragen);
    auto* miSchliessen = new QAction(QStringLiteral("Schließen"), this);
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    miSchliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(miSchliessen);
    connect(miUebertragen, &QAction::triggered, this, [this] {
        if (nbUebertragen->isEnabled())
            TApplication::Instance().Guard(this, [this] { Uebertragen(); });
    });
    connect(nbUebertragen, &QPushButton::clicked, miUebertragen, &QAction::trigger);
    connect(miSchliessen, &QAction::triggered, this, [this] {
        if (nbSchliessen->isEnabled())
            SetModalResult(FErfolg ? mrOk : mrCancel);
    });
    connect(nbSchliessen, &QPushButton::clicked, miSchliessen, &QAction::trigger);

    QStringList namen;
    for (const TFONUploadItem& i : FUploader.Items)
        namen << i.DisplayName;
    lbDateien->setText(namen.join(u'\n'));
    lbUebermittlung->setText(FUploader.Test ? QStringLiteral("Die Steuermeldungen werden als Testübermittlung eingebracht.")
                                            : QStringLiteral("Die Steuermeldungen werden als Produktionsübermittlung eingebracht."));
    lbUebermittlung->setStyleSheet(FUploader.Test ? QStringLiteral("color: red") : QStringLiteral("color: green"));
    const ListenDruck::TTextSchluessel& k = FSchluessel;
    edTeilnehmer->setText(k.Anzeige(FUploader.Teilnehmerkennung));
    edBenutzer->setText(k.Anzeige(FUploader.Benutzerkennung));
    edPin->setText(k.Maske(FUploader.Pin));
    Knoepfe();
    resize(560, 480);
}

void TfmFONUploaderD::Knoepfe()
{
    if (!FLaeuft)
        nbUebertragen->setEnabled(!edTeilnehmer->text().trimmed().isEmpty() && !edBenutzer->text().trimmed().isEmpty()
                                  && !edPin->text().isEmpty());
}

void TfmFONUploaderD::Uebertragen()
{
    if (glbQuestionMgr().ShowMessage(3505) != mrYes)
        return;
    FLaeuft = true;
    nbUebertragen->setEnabled(false);
    nbSchliessen->setEnabled(false);
    lbStatus->setStyleSheet(QString());
    lbStatus->setText(QStringLiteral("Übermittlung gestartet."));
    const ListenDruck::TTextSchluessel& k = FSchluessel;
    FUploader.Teilnehmerkennung = k.Aendern(edTeilnehmer->text(), FUploader.Teilnehmerkennung);
    FUploader.Benutzerkennung = k.Aendern(edBenutzer->text(), FUploader.Benutzerkennung);
    const QString pin = edPin->text();
    if (pin.count(u'*') != pin.size())
        FUploader.Pin = k.Aendern(pin, FUploader.Pin);
    FUploader.Upload();
    const bool ok = FUploader.Success();
    FLaeuft = false;
    lbStatus->setStyleSheet(QStringLiteral("font-weight: bold"));
    edAntwort->setHtml(FUploader.Answer());
    if (ok) {
        FErfolg = true;
        lbStatus->setText(QStringLiteral("Übermittlung erfolgreich."));
        Protokoll();
        nbSchliessen->setEnabled(true);
        if (glbQuestionMgr().ShowMessage(3502) == mrYes)
            SetModalResult(mrOk);
        return;
    }
    // A partly successful upload is not sent again from here: its accepted files would go twice.
    nbUebertragen->setEnabled(FUploader.AllFailed());
    lbStatus->setText(QStringLiteral("Übermittlung fehlgeschlagen."));
    Protokoll();
    nbSchliessen->setEnabled(true);
    glbQuestionMgr().ShowMessage(3503);
}

void TfmFONUploaderD::Protokoll()
{
    if (FUploader.Items.empty())
        return;
    QFile f(FUploader.Items.front().Datei + QStringLiteral(".log"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString text = lbStatus->text() + u' ' + UiServices().Now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + FONZeilenende + FONZeilenende
                         + FUploader.Answer() + FONZeilenende + FONZeilenende + QString(80, u'-') + FONZeilenende;
    f.write(text.toUtf8());
}
