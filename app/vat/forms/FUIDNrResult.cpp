/*
 * Checks one VAT id online and shows the answer as plain text in a modal window. The EU path has
 * two stages: the first answer comes with an offer of level 2, and the window's modal result
 * decides whether the FinanzOnline query follows and a second window shows its answer. The German
 * path asks once and makes no such offer. Both stop at an empty id before a service object is
 * made, and both end the wait scope before a result window opens.
 */
#include "app/vat/forms/FUIDNrResult.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/vat/UIDAbfrage.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

TfmUIDNrResult::TfmUIDNrResult(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmUIDNrResult"));
    setWindowTitle(QStringLiteral("UID-Nummern Prüfung"));
    auto* v = new QVBoxLayout(this);
    edResult = new QPlainTextEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setReadOnly(true);
    edResult->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(edResult, 1);
    auto* knoepfe = new QHBoxLayout;
    nbZwischenablage = new QPushButton(QStringLiteral("Für Druck in Zwischenablage"), this);
    nbZwischenablage->setObjectName(QStringLiteral("nbZwischenablage"));
    nbStufe2 = new QPushButton(QStringLiteral("Stufe 2 Prüfung"), this);
    nbStufe2->setObjectName(QStringLiteral("nbStufe2"));
    nbSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    nbSchliessen->setObjectName(QStringLiteral("nbSchliessen"));
    nbSchliessen->setDefault(true);
    knoepfe->addWidget(nbZwischenablage);
    knoepfe->addStretch(1);
    knoepfe->addWidget(nbStufe2);
    knoepfe->addWidget(nbSchliessen);
    v->addLayout(knoepfe);

    // Escape and the close button end in this one action; its mrCancel is what UIDNrErgebnisZeigen
    // turns into false.
    auto* schliessen = new QAction(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("miSchliessen"));
    schliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    schliessen->setShortcutContext(Qt::WindowShortcut);
    addAction(schliessen);
    connect(schliessen, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    connect(nbSchliessen, &QPushButton::clicked, schliessen, &QAction::trigger);
    // In this window mrOk stands for the wish for level 2, so no other control may set it.
    connect(nbStufe2, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    // The text goes to the clipboard for printing elsewhere; the window stays open.
    connect(nbZwischenablage, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(edResult->toPlainText()); });
    resize(560, 420);
}

bool UIDNrErgebnisZeigen(const QString& text, bool stufe2)
{
    TfmUIDNrResult dlg(Application().MainForm());
    dlg.edResult->setPlainText(text);
    // With the button hidden, none of the controls built here sets mrOk, and the function returns
    // false.
    dlg.nbStufe2->setVisible(stufe2);
    dlg.SetTopLeftCenteredToMainForm();
    return dlg.ShowModal() == mrOk;
}

namespace {

// True tells the caller to stop, the message having been shown here. An id of blanks counts as
// empty, in line with the trimmed id that the callers hand to the service.
bool UIDLeer(const QString& uid)
{
    if (!uid.trimmed().isEmpty())
        return false;
    UiServices().MessageDlg(QStringLiteral("Uid-Nummer ist leer."), mtError, MsgBtn(mbOK), 0);
    return true;
}

QString Pruefdatum()
{
    return QStringLiteral("Prüfdatum: ") + UiServices().Now().date().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

void UIDNummerOnlinePruefenEU(const QString& uid)
{
    if (UIDLeer(uid))
        return;
    TuidAbfrageServiceEUHlp eu;
    eu.Setuid(uid.trimmed());
    {
        // The inner block limits the life of warten: its destructor runs before the modal result
        // window opens.
        TWaitScope warten;
        WaitIndicator().Init(1, 2, QStringLiteral("Onlineüberprüfung"));
        WaitIndicator().Info(1, QString());
        eu.Start();
    }
    const QString crlf = QStringLiteral("\r\n");
    // The text names just the host part of the configured URL; an entry without a scheme would
    // give an empty host.
    const QString host = QUrl(TUIDDienstEinstellungen::Lesen().EUServer).host();
    const QString text = QStringLiteral("Die Überprüfung mittels EU Server (") + host + QStringLiteral(") ergab: ") + crlf
                         + Pruefdatum() + crlf + eu.ResultStr() + crlf + QStringLiteral("Achtung:") + crlf
                         + QStringLiteral("Diese Überprüfung greift NICHT auf den FinanzOnline Server zu,") + crlf
                         + QStringLiteral("sondern auf den EU-Server (") + host + QStringLiteral(") und ersetzt daher eine") + crlf
                         + QStringLiteral("\"Stufe 2 Überprüfung\" NICHT!") + crlf + crlf
                         + QStringLiteral("Soll jetzt eine Stufe 2 Überprüfung mittels FinanzOnline durchgeführt werden.") + crlf
                         + QStringLiteral("Die Überprüfung wird in der FinanzOnline DataBox mitprotokolliert.");
    if (!UIDNrErgebnisZeigen(text, true))
        return;
    TuidAbfrageServiceHlp fon;
    fon.Setuid(uid.trimmed());
    fon.SetStufe2(true);
    {
        TWaitScope warten;
        WaitIndicator().Init(1, 3, QStringLiteral("Onlineüberprüfung"));
        WaitIndicator().Info(1, QStringLiteral("1 von 1"));
        fon.Start();
    }
    // The false leaves out the level-2 button, as this answer is already that of level 2.
    UIDNrErgebnisZeigen(QStringLiteral("Die Stufe 2 Überprüfung mittels FinanzOnline ergab: ") + crlf + Pruefdatum() + crlf
                            + fon.ResultStr(),
                        false);
}

void UIDNummerOnlinePruefenDE(const TAdresse* adresse, const QString& uid)
{
    if (UIDLeer(uid))
        return;
    TuidAbfrageServiceDEHlp de;
    de.Setuid(uid.trimmed());
    // Without an address these four fields stay unset and the service gets the id alone.
    if (adresse) {
        de.SetFirmenname(adresse->FirmenName().trimmed());
        de.SetStrasse(adresse->LStrasse().trimmed());
        de.SetPLZ(adresse->LPlz().trimmed());
        de.SetOrt(adresse->LOrt().trimmed());
    }
    {
        TWaitScope warten;
        WaitIndicator().Init(1, 2, QStringLiteral("Onlineüberprüfung DE"));
        WaitIndicator().Info(1, QString());
        de.Start();
    }
    const QString crlf = QStringLiteral("\r\n");
    // The configured DE server is shown as it stands in the settings, without the cut to the host
    // made for the EU text.
    UIDNrErgebnisZeigen(QStringLiteral("Die Überprüfung mittels DE Server (") + TUIDDienstEinstellungen::Lesen().DEServer
                            + QStringLiteral(") ergab: ") + crlf + Pruefdatum() + crlf + de.ResultStr(),
                        false);
}
