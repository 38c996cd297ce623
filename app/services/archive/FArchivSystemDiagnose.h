#pragma once
// "Belegarchiv Diagnose": a fixed series of network and service tests against the archive host
// (name lookup, ping, web server, printing service, database server, secure shell, archive
// search, archive information page), each with its state, result and error in a tree; the results
// go to the support as a mailed protocol.

#include "base/forms/FBase.h"

#include <QtCore/QStringList>

#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;
class QTreeWidgetItem;
class TArchivistaMgr;

enum TTestResult { tsNotStarted, tsRunning, tsOK, tsFailed, tsSkipped };
QString TestResultName(TTestResult r);

class TTestBaseProcedure {
public:
    TTestBaseProcedure();
    virtual ~TTestBaseProcedure() = default;

    virtual QString GetTestName() const = 0;
    virtual void LogParameters();
    // Every test writes its parameter block first; the state it ends in is its answer.
    virtual TTestResult Test();

    void Reset();
    void BasisSetup(const QString& description, QTreeWidgetItem* node, QPlainTextEdit* log);

    const QString& Description() const { return FDescription; }
    void SetDescription(const QString& v);
    TTestResult TestResult() const { return FTestResult; }
    void SetTestResult(TTestResult v);
    const QString& ResultInfo() const { return FResultInfo; }
    void SetResultInfo(const QString& v);
    const QString& ErrorInfo() const { return FErrorInfo; }
    void SetErrorInfo(const QString& v);
    QTreeWidgetItem* Node() const { return FNode; }

protected:
    void Log(const QString& line);
    // Runs the test's own work: an exception ends it as failed with its class and message.
    TTestResult Ausfuehren(const QString& description, const std::function<void()>& arbeit);

private:
    void Zeichnen();
    QTreeWidgetItem* FNode = nullptr;
    QPlainTextEdit* FLog = nullptr;
    QString FDescription;
    TTestResult FTestResult = tsNotStarted;
    QString FResultInfo;
    QString FErrorInfo;
};

class TTestWithHost : public TTestBaseProcedure {
public:
    void DetailSetup(const QString& host, quint16 port);
    void LogParameters() override;
    const QString& Host() const { return FHost; }
    quint16 Port() const { return FPort; }

protected:
    QString FHost;
    quint16 FPort = 0;
};

class TTestNSLookup : public TTestWithHost {
public:
    QString GetTestName() const override { return QStringLiteral("NSLOOKUP TEST"); }
    TTestResult Test() override;
};

class TTestPing : public TTestWithHost {
public:
    QString GetTestName() const override { return QStringLiteral("PING TEST"); }
    TTestResult Test() override;
    bool FPinged = false;
};

class TTestHTTP : public TTestWithHost {
public:
    QString GetTestName() const override { return QStringLiteral("HTTP CONNECTION TEST"); }
    TTestResult Test() override;

protected:
    TTestResult HttpTest(const QString& beschreibung);
};

class TTestCUPS : public TTestHTTP {
public:
    QString GetTestName() const override { return QStringLiteral("CUPS CONNECTION TEST"); }
    TTestResult Test() override;
};

class TTestMysqlConnection : public TTestWithHost {
public:
    QString GetTestName() const override { return QStringLiteral("MYSQL CONNECTION TEST"); }
    TTestResult Test() override;
};

class TTestSSHConnection : public TTestWithHost {
public:
    QString GetTestName() const override { return QStringLiteral("SSH CONNECTION TEST"); }
    TTestResult Test() override;
};

class TTestArchivistaArchiv : public TTestBaseProcedure {
public:
    void DetailSetup(TArchivistaMgr* mgr) { FArchMgr = mgr; }
    QString GetTestName() const override { return QStringLiteral("ARCHIVSTA ACCESS TEST"); }
    void LogParameters() override;
    TTestResult Test() override;

private:
    TArchivistaMgr* FArchMgr = nullptr;
};

class TTestArchivInfoHTML : public TTestWithHost {
public:
    void DetailSetup(TArchivistaMgr* mgr, const QString& targetFile)
    {
        FArchMgr = mgr;
        FTargetFile = targetFile;
    }
    QString GetTestName() const override { return QStringLiteral("ARCHIV INFO ABFRAGE"); }
    TTestResult Test() override;
    const QString& TargetFile() const { return FTargetFile; }

private:
    TArchivistaMgr* FArchMgr = nullptr;
    QString FTargetFile;
};

class TfrSystemDiagnose : public TFormBase {
public:
    explicit TfrSystemDiagnose(QWidget* parent = nullptr);
    ~TfrSystemDiagnose() override;

    void SetArchMgr(TArchivistaMgr* mgr);
    void DiagnoseStarten();
    void ProtokollSenden();

    const std::vector<std::unique_ptr<TTestBaseProcedure>>& Tests() const { return FTestItems; }
    const QStringList& Dateien() const { return filelist; }
    QString TempDir();
    int Temp_counter = 0;

    QLabel* lblHost;
    QLabel* lblArchiv;
    QTreeWidget* trTest;
    QPlainTextEdit* mmInfo;
    QPushButton* btnStart;
    QPushButton* btnSend;
    QPushButton* btnClose;

private:
    void TestsEinrichten();
    void DateiMerken(const QString& datei);
    QString TreeHtml() const;
    std::vector<std::unique_ptr<TTestBaseProcedure>> FTestItems;
    std::unique_ptr<QTemporaryDir> FTempDir;
    QStringList filelist;
    TArchivistaMgr* FArchMgr = nullptr;
};
