#pragma once
// "FinanzONLINE Databox": the notices of the open client's Austrian home tax office. The window
// logs in with the credentials kept in that office's record (or typed), lists what the service
// returns without a period and in six-day windows over the last 30 days, and shows one message:
// HTML as it is, XML through the installation's stylesheet, PDF in the desktop's viewer. A
// downloaded message is stored below the export folder; nothing it contains is run or fetched.

#include "app/vat/UIDAbfrage.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtWidgets/QTextBrowser>

#include <memory>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace FONDatabox {
// Whether the program can show the entry: a kind of document of the letters I, M or P, a file
// kind PDF or HTM, or a subject ending in HTM, PDF or HTML.
bool Ansehbar(const DBObjectTypeExtEx& e);
// The six windows of the reload after the query without period: to = jetzt - 6·i days, from
// the later of to - 5 days and jetzt - 30 days.
std::vector<std::pair<QDate, QDate>> Zeitfenster(const QDateTime& jetzt);
// The folder of the client's downloaded messages and the stem of an entry's files: the subject
// with every "." made "-" and nothing a file name may not hold.
QString Ordner();
QString DateiStamm(const QString& filebez);
} // namespace FONDatabox

// A browser that loads nothing beyond the text it is given: no pictures, style sheets or pages
// of the message's links, neither from the network nor from files.
class TDataboxBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

class TfmFONDataboxD : public TFormBaseDetail {
    Q_OBJECT
public:
    TfmFONDataboxD(const QByteArray& inhalt, const QString& filebez, const DBObjectTypeExtEx* daten, QWidget* owner = nullptr);
    // Stores the message and shows it; an XML message that its stylesheet cannot transform
    // shows its text and raises.
    void Process();
    // Opens what is shown with the desktop's program.
    void Drucken();

    TDataboxBrowser* htmlt1 = nullptr;
    QPushButton* btnDrucken = nullptr;
    QPushButton* btnSchliessen = nullptr;
    // The storage path without extension, and the file "Drucken" opens.
    QString filename, Gezeigt;

private:
    QByteArray FContent;
    QString FFilebez;
    const DBObjectTypeExtEx* FData;
};

class TfmFONDataboxB : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmFONDataboxB(QWidget* owner = nullptr);
    ~TfmFONDataboxB() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    static TfmFONDataboxB* Oeffnen();
    static TfmFONDataboxB* Offen();

    void btnLoginClick();
    void btnReloadClick();
    void btnShowClick();
    void LoginButtonAktualisieren();
    // The entry of the focused row; none without one.
    DBObjectTypeExtEx* Aktuell() const;

    QWidget* pnlLogin = nullptr;
    QLineEdit* edtTid = nullptr;
    QLineEdit* edtBenId = nullptr;
    QLineEdit* edtPIN = nullptr;
    QPushButton* btnLogin = nullptr;
    QPlainTextEdit* mmoError = nullptr;
    QWidget* pnlDatabox = nullptr;
    QTreeWidget* tvDataBox = nullptr;
    QPushButton* btnReload = nullptr;
    QPushButton* btnShow = nullptr;
    QPushButton* btnClose = nullptr;

    bool FONInitialized = false;
    bool Loggedin = false;
    std::vector<std::unique_ptr<DBObjectTypeExtEx>> DataboxContent;

private:
    void abmelden();
    // The credentials as they go to the service: typed, or the stored ones unchanged.
    QString teilnehmer() const;
    QString benutzer() const;
    QString pin() const;

    std::unique_ptr<TFONSession> fSession;
    QString FTid, FBenId, FPIN; // as stored
};

namespace FFONDatabox {
// "Databox einsehen..." in the main menu.
void Installieren();
void Entfernen();
} // namespace FFONDatabox
