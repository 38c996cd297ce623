#pragma once
// A serial port with its line settings and line events, over QSerialPort. Events run in the
// thread that owns the port (the main thread), from its event loop. "COMn" names the device
// /dev/ttyS(n-1); any other name is taken as a device path.
//
// What the serial driver here does not offer: the hold flags of the communication status (they
// read false), the option bits (kept, not applied), flow control by DSR/DTR (fcDTR leaves the
// driver's flow control off), the error, end-of-file and event characters (kept; only XON and
// XOFF reach the driver) and break events. Reads and writes belong to the port's thread.

#include "base/utils/Rtl.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>

class QSerialPort;
class QTimer;

class ECommError : public Exception {
public:
    ECommError(const QString& message, int errorCode = 0);
    int ErrorCode;
};

enum TBaudrate { brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400,
                 br56000, br57600, br115200, br128000, br256000 };
enum TParity { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits { sb10, sb15, sb20 };
enum TDatabits { da4, da5, da6, da7, da8 };
enum TFlowControl { fcNone, fcCTS, fcDTR, fcSoftware, fcDefault };
enum TCommOption { coParityCheck, coDSRSensitivity, coIgnoreXOff, coErrorChar, coNullStrip };
using TCommOptions = uint32_t;
enum TCommEventType { evBreak, evCTS, evDSR, evError, evRing, evRLSD, evRxChar, evRxFlag, evTxEmpty };
using TCommEventTypes = uint32_t;
constexpr uint32_t CommBit(int element) { return 1u << element; }
constexpr TCommEventTypes AllCommEvents = 0x1FF;

// The device value of an event type (the event-mask bits).
uint32_t CommEventMask(TCommEventTypes events);

class TCustomComm;

class TCommEventChars {
public:
    explicit TCommEventChars(TCustomComm* owner) : fOwner(owner) { }
    char XONChar() const { return fXON; }
    char XOFFChar() const { return fXOFF; }
    char ErrorChar() const { return fError; }
    char EOFChar() const { return fEOF; }
    char EvtChar() const { return fEvt; }
    void SetXONChar(char c);
    void SetXOFFChar(char c);
    void SetErrorChar(char c);
    void SetEOFChar(char c);
    void SetEvtChar(char c);
    void Assign(const TCommEventChars& other);

private:
    void changed();
    TCustomComm* fOwner;
    char fXON = 17, fXOFF = 19, fError = 0, fEOF = 26, fEvt = 0;
};

class TCustomComm : public QObject {
    Q_OBJECT
public:
    explicit TCustomComm(QObject* owner = nullptr);
    ~TCustomComm() override;

    void Open();
    void Close();
    bool Enabled() const;
    int Write(const void* buffer, int count);
    int Read(void* buffer, int count);
    int InQueCount() const;
    int OutQueCount() const;
    void PurgeIn();
    void PurgeOut();
    void SetDTRState(bool state);
    void SetRTSState(bool state);
    void SetBREAKState(bool state);
    void SetXONState(bool state);

    QString DeviceName() const { return fDeviceName; }
    void SetDeviceName(const QString& name);
    // The device path a name stands for.
    static QString DevicePath(const QString& name);
    int ReadTimeout = 1000;
    int WriteTimeout = 1000;
    int ReadBufSize() const { return fReadBufSize; }
    void SetReadBufSize(int size);
    int WriteBufSize() const { return fWriteBufSize; }
    void SetWriteBufSize(int size);
    TCommEventTypes MonitorEvents() const { return fMonitorEvents; }
    void SetMonitorEvents(TCommEventTypes events);
    TBaudrate BaudRate() const;
    void SetBaudRate(TBaudrate rate);
    int CustomBaudRate() const { return fCustomBaudRate; }
    void SetCustomBaudRate(int rate);
    TParity Parity() const { return fParity; }
    void SetParity(TParity p);
    TStopbits Stopbits() const { return fStopbits; }
    void SetStopbits(TStopbits s);
    TDatabits Databits() const { return fDatabits; }
    void SetDatabits(TDatabits d);
    TCommOptions Options() const { return fOptions; }
    void SetOptions(TCommOptions o);
    TFlowControl FlowControl() const { return fFlowControl; }
    void SetFlowControl(TFlowControl f);
    TCommEventChars& EventChars() { return *fEventChars; }

    bool CTS() const;
    bool DSR() const;
    bool RING() const;
    bool RLSD() const;
    bool CTSHold() const { return false; }
    bool DSRHold() const { return false; }
    bool RLSDHold() const { return false; }
    bool XOFFHold() const { return false; }
    bool XOffSent() const { return false; }

    std::function<void(TCustomComm*)> OnBreak, OnCTS, OnDSR, OnRing, OnRLSD, OnRxFlag, OnTxEmpty;
    std::function<void(TCustomComm*, uint32_t errors)> OnError;
    std::function<void(TCustomComm*, int count)> OnRxChar;

    // Applies the line settings to the open device (called after each change).
    void UpdateDataControlBlock();

protected:
    virtual void CreateHandle();

private:
    void dispatch(uint32_t mask);
    void pollLines();
    void requireClosed() const;
    void requireOpen() const;

    QString fDeviceName = QStringLiteral("COM1");
    int fReadBufSize = 4096;
    int fWriteBufSize = 2048;
    TCommEventTypes fMonitorEvents = AllCommEvents;
    int fCustomBaudRate = 9600;
    TParity fParity = paNone;
    TStopbits fStopbits = sb10;
    TDatabits fDatabits = da8;
    TCommOptions fOptions = 0;
    TFlowControl fFlowControl = fcDefault;
    std::unique_ptr<TCommEventChars> fEventChars;
    std::unique_ptr<QSerialPort> fHandle;
    std::unique_ptr<QTimer> fLineTimer;
    int fLastLines = 0;
    uint32_t fPendingErrors = 0;
};

class TComm : public TCustomComm {
    Q_OBJECT
public:
    using TCustomComm::TCustomComm;
};
