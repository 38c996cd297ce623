#pragma once
// The archive connection test "Belegarchiv Verbindungstest": name lookup, ping and a search of
// assignable documents on the archive server, each shown on a check line, with a yes/no verdict.

#include <QtCore/QUrl>
#include <QtWidgets/QDialog>

class QHostAddress;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// One ICMP echo through an unprivileged datagram socket (2 s to answer); rttMs is the round trip.
enum class TPingAntwort { Echo, Fehler, TimeOut, Unerreichbar, TTLUeberschritten, NichtErlaubt };
TPingAntwort ArchivPing(const QHostAddress& ziel, int& rttMs);

class TFCheckInfo : public QWidget {
    Q_OBJECT
public:
    enum TZustand { zsReset, zsLaeuft, zsOK, zsFehler };
    explicit TFCheckInfo(QWidget* parent = nullptr);
    void SetInfo(const QString& text);
    QString Info() const;
    void SetResult(const QString& text);
    QString Result() const;
    void SetCIName(const QString& name);
    const QString& CIName() const { return FCIName; }
    void SetZustand(TZustand z);
    TZustand Zustand() const { return FZustand; }

private:
    QLabel* lblInfo;
    QLabel* lblState;
    QLabel* lblResult;
    QString FCIName;
    TZustand FZustand = zsReset;
};

class TFBelegarchivAccessTest : public QDialog {
    Q_OBJECT
public:
    // productID: the archive client's product id ("VADED" and the program's major version).
    explicit TFBelegarchivAccessTest(const QString& productID, QWidget* parent = nullptr);

    void SetArchiv(const QString& name);
    // The host (with an optional port, 8088 by default) the checks ask.
    void SetHost(const QString& host);
    bool FIgnore_Ping = false;
    bool FAutoClose = false;
    bool TestResult = false;

    void RunTest();
    // Escape and "Schließen": the verdict ends the window, nothing before it.
    void reject() override;

    TFCheckInfo* ciResolve;
    TFCheckInfo* ciPing;
    TFCheckInfo* ciArchivista;
    QPlainTextEdit* mmInfo;
    QLabel* lblHost;
    QLabel* lblArchiv;
    QLabel* lblResult;
    QPushButton* btnStart;
    QPushButton* btnClose;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool pruefe(TFCheckInfo* ci, const std::function<QString()>& pruefung);
    QString FProductID;
    QString FArchiv;
    QUrl FURL;
    QTimer* tmrStart;
    bool FLaeuft = false;
    int FErgebnis = 0;
};
