/*
 * Opens a character device through QSerialPort, applies its line settings and turns activity on
 * the port into callbacks. The fields of TCustomComm hold the wanted settings; while the port is
 * open, a changed setting or event character goes through UpdateDataControlBlock, which applies
 * the whole set again. Device name, buffer sizes and monitored events can change only while it is
 * closed. After Open, the port's signals and a line timer feed dispatch, which filters by
 * fMonitorEvents and calls the handlers in a fixed order. fHandle decides what counts as open.
 */
#include "base/utils/CommObjs.h"

#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtSerialPort/QSerialPort>

#include <cerrno>

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Indexed by TBaudrate, so the order must match the enum; entry 0 holds the place of brCustom,
// which has no rate of its own.
const int kRates[] = {0, 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
const uint32_t kEventBits[] = {0x0040, 0x0008, 0x0010, 0x0080, 0x0100, 0x0020, 0x0001, 0x0002, 0x0004};

const QString kAlreadyOpen = QStringLiteral("Port already assigned (open)");
const QString kNotOpen = QStringLiteral("Port not open, unable to complete operation");

// errorString() describes the port's latest error, so this has to run right after the failed call,
// before another operation replaces the text.
[[noreturn]] void raiseSerial(QSerialPort& port)
{
    throw EOSError(QStringLiteral("%1: %2").arg(port.portName(), port.errorString()));
}

} // namespace

ECommError::ECommError(const QString& message, int errorCode)
    : Exception(errorCode != 0 ? message + QStringLiteral(" (Error : %1) ").arg(errorCode) : message), ErrorCode(errorCode) { }

// Translates set positions to device bits: evCTS and evRxChar are 0x42 as a set (bits 1 and 6) and
// become 0x0008 | 0x0001 = 0x0009.
uint32_t CommEventMask(TCommEventTypes events)
{
    uint32_t mask = 0;
    for (int i = evBreak; i <= evTxEmpty; ++i)
        if (events & CommBit(i))
            mask |= kEventBits[i];
    return mask;
}

// ---------------------------------------------------------------- event characters

void TCommEventChars::changed()
{
    if (fOwner && fOwner->Enabled())
        fOwner->UpdateDataControlBlock();
}

void TCommEventChars::SetXONChar(char c) { fXON = c; changed(); }
void TCommEventChars::SetXOFFChar(char c) { fXOFF = c; changed(); }
void TCommEventChars::SetErrorChar(char c) { fError = c; changed(); }
void TCommEventChars::SetEOFChar(char c) { fEOF = c; changed(); }
void TCommEventChars::SetEvtChar(char c) { fEvt = c; changed(); }

// Copies the characters but not fOwner, and calls changed() once at the end, so an open port is
// set up once, not five times.
void TCommEventChars::Assign(const TCommEventChars& other)
{
    fXON = other.fXON;
    fXOFF = other.fXOFF;
    fError = other.fError;
    fEOF = other.fEOF;
    fEvt = other.fEvt;
    changed();
}

// ---------------------------------------------------------------- port

TCustomComm::TCustomComm(QObject* owner) : QObject(owner), fEventChars(std::make_unique<TCommEventChars>(this)) { }

TCustomComm::~TCustomComm() { Close(); }

// COM3 becomes /dev/ttyS2, in upper or lower case. COM0 or COMX fails the number check and is
// returned unchanged.
QString TCustomComm::DevicePath(const QString& name)
{
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = name.mid(3).toInt(&ok);
        if (ok && n >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    }
    return name;
}

void TCustomComm::requireClosed() const
{
    if (Enabled())
        throw ECommError(kAlreadyOpen);
}

void TCustomComm::requireOpen() const
{
    if (!Enabled())
        throw ECommError(kNotOpen);
}

bool TCustomComm::Enabled() const { return fHandle && fHandle->isOpen(); }

void TCustomComm::SetDeviceName(const QString& name)
{
    if (name == fDeviceName)
        return;
    requireClosed();
    fDeviceName = name;
}

void TCustomComm::SetReadBufSize(int size)
{
    if (size == fReadBufSize)
        return;
    requireClosed();
    fReadBufSize = size;
}

void TCustomComm::SetWriteBufSize(int size)
{
    if (size == fWriteBufSize)
        return;
    requireClosed();
    fWriteBufSize = size;
}

void TCustomComm::SetMonitorEvents(TCommEventTypes events)
{
    if (events == fMonitorEvents)
        return;
    requireClosed();
    fMonitorEvents = events;
}

// Looked up from fCustomBaudRate: 9600 is found at index 7, br9600, while 250000 matches no entry
// and gives brCustom.
TBaudrate TCustomComm::BaudRate() const
{
    for (int i = br110; i <= br256000; ++i)
        if (kRates[i] == fCustomBaudRate)
            return TBaudrate(i);
    return brCustom;
}

void TCustomComm::SetBaudRate(TBaudrate rate)
{
    if (rate != brCustom)
        SetCustomBaudRate(kRates[rate]);
}

void TCustomComm::SetCustomBaudRate(int rate)
{
    // Stored first because UpdateDataControlBlock reads the field; if the driver refuses the rate,
    // the caller gets the exception and the field keeps the new value.
    fCustomBaudRate = rate;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::SetParity(TParity p)
{
    fParity = p;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::SetStopbits(TStopbits s)
{
    fStopbits = s;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::SetDatabits(TDatabits d)
{
    fDatabits = d;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::SetOptions(TCommOptions o)
{
    fOptions = o;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::SetFlowControl(TFlowControl f)
{
    fFlowControl = f;
    if (Enabled())
        UpdateDataControlBlock();
}

void TCustomComm::CreateHandle()
{
    const QString path = DevicePath(fDeviceName);
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        RaiseLastOSError();
    if (!S_ISCHR(st.st_mode))
        throw ECommError(QStringLiteral("Invalid device handle, access denied"));
    fHandle = std::make_unique<QSerialPort>();
    fHandle->setPortName(path);
    if (!fHandle->open(QIODevice::ReadWrite)) {
        // The text is built before reset(), which destroys the port that supplies it.
        const QString text = QStringLiteral("%1: %2").arg(path, fHandle->errorString());
        fHandle.reset();
        throw EOSError(text);
    }
}

// The settings are applied before the signals are connected, so a failure during set-up reaches
// the caller as an exception and calls no handler.
void TCustomComm::Open()
{
    requireClosed();
    CreateHandle();
    QSerialPort* port = fHandle.get();
    try {
        UpdateDataControlBlock();
    } catch (...) {
        // Without this the port would stay open and half set up, and the next Open would fail in
        // requireClosed.
        fHandle.reset();
        throw;
    }
    port->setReadBufferSize(0);
    // The port's signals stand for the monitoring thread; they arrive in this object's thread.
    connect(port, &QSerialPort::readyRead, this, [this] { dispatch(kEventBits[evRxChar]); });
    // bytesWritten can arrive while more output is queued, so only an empty queue counts as
    // evTxEmpty.
    connect(port, &QSerialPort::bytesWritten, this, [this] {
        if (fHandle && fHandle->bytesToWrite() == 0)
            dispatch(kEventBits[evTxEmpty]);
    });
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        // Read and Write report a timeout by their return value, so it raises no evError.
        if (e == QSerialPort::NoError || e == QSerialPort::TimeoutError)
            return;
        fPendingErrors |= uint32_t(e);
        dispatch(kEventBits[evError]);
    });
    // Taken before the timer starts, so the first poll reports lines changed since Open, not those
    // already set.
    fLastLines = int(port->pinoutSignals());
    fLineTimer = std::make_unique<QTimer>();
    connect(fLineTimer.get(), &QTimer::timeout, this, [this] { pollLines(); });
    fLineTimer->start(50);
}

// May be called on a closed port. The timer goes first, so no poll meets a port being shut;
// clear() then discards unread and unsent bytes.
void TCustomComm::Close()
{
    if (!fHandle)
        return;
    fLineTimer.reset();
    fHandle->clear();
    fHandle->close();
    fHandle.reset();
}

void TCustomComm::UpdateDataControlBlock()
{
    requireOpen();
    QSerialPort& p = *fHandle;
    if (!p.setBaudRate(fCustomBaudRate))
        raiseSerial(p);
    // This table and the next are indexed by TParity and TStopbits and must keep the order of
    // those enums.
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                                                   QSerialPort::MarkParity, QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop, QSerialPort::TwoStop};
    if (!p.setParity(parities[fParity]) || !p.setStopBits(stops[fStopbits]))
        raiseSerial(p);
    // da4 is turned away before the formula below, which would give 5 + (0 - 1) = 4, a value
    // QSerialPort does not have; da8 gives 5 + (4 - 1) = 8.
    if (fDatabits == da4)
        throw EOSError(QStringLiteral("%1: 4 Datenbits werden nicht unterstützt").arg(p.portName()));
    if (!p.setDataBits(QSerialPort::DataBits(5 + (fDatabits - da5))))
        raiseSerial(p);
    switch (fFlowControl) {
    case fcNone:
    case fcDTR:
        if (!p.setFlowControl(QSerialPort::NoFlowControl))
            raiseSerial(p);
        break;
    case fcCTS:
        if (!p.setFlowControl(QSerialPort::HardwareControl))
            raiseSerial(p);
        break;
    case fcSoftware:
        if (!p.setFlowControl(QSerialPort::SoftwareControl))
            raiseSerial(p);
        break;
    // Leaves flow control as it is, so going from fcCTS to fcDefault on an open port keeps
    // hardware control on.
    case fcDefault:
        break;
    }
    // QSerialPort has no setters for these characters, so they go in through termios. Reading the
    // present settings after the Qt calls keeps what those calls set.
    struct termios t;
    if (::tcgetattr(int(p.handle()), &t) == 0) {
        t.c_cc[VSTART] = cc_t(fEventChars->XONChar());
        t.c_cc[VSTOP] = cc_t(fEventChars->XOFFChar());
        if (fOptions & CommBit(coParityCheck))
            t.c_iflag |= INPCK;
        else
            t.c_iflag &= ~tcflag_t(INPCK);
        ::tcsetattr(int(p.handle()), TCSANOW, &t);
    }
}

// Blocks until the output queue is empty or WriteTimeout has passed. After -1 for a timeout the
// unsent bytes are still queued, so repeating the call would send them twice.
int TCustomComm::Write(const void* buffer, int count)
{
    requireOpen();
    const qint64 n = fHandle->write(static_cast<const char*>(buffer), count);
    if (n < 0)
        raiseSerial(*fHandle);
    QElapsedTimer t;
    t.start();
    while (fHandle->bytesToWrite() > 0) {
        // The limit covers the whole loop: with 1000 ms and 400 gone, the next wait gets 600. A
        // timeout of 0 or less does not wait at all.
        const int left = WriteTimeout > 0 ? int(WriteTimeout - t.elapsed()) : 0;
        if (left <= 0 || !fHandle->waitForBytesWritten(left))
            return fHandle->bytesToWrite() > 0 ? -1 : int(n);
    }
    return int(n);
}

// Waits once, and only if nothing is buffered, then returns what is there, which may be fewer
// bytes than count.
int TCustomComm::Read(void* buffer, int count)
{
    requireOpen();
    char* out = static_cast<char*>(buffer);
    if (fHandle->bytesAvailable() == 0 && ReadTimeout > 0) {
        if (!fHandle->waitForReadyRead(ReadTimeout))
            return -1;
    }
    const qint64 n = fHandle->read(out, count);
    return n < 0 ? -1 : int(n);
}

int TCustomComm::InQueCount() const { return Enabled() ? int(fHandle->bytesAvailable()) : -1; }
int TCustomComm::OutQueCount() const { return Enabled() ? int(fHandle->bytesToWrite()) : -1; }

// Does nothing on a closed port, unlike the line setters below, which throw.
void TCustomComm::PurgeIn()
{
    if (Enabled())
        fHandle->clear(QSerialPort::Input);
}

void TCustomComm::PurgeOut()
{
    if (Enabled())
        fHandle->clear(QSerialPort::Output);
}

void TCustomComm::SetDTRState(bool state)
{
    requireOpen();
    if (!fHandle->setDataTerminalReady(state))
        raiseSerial(*fHandle);
}

void TCustomComm::SetRTSState(bool state)
{
    requireOpen();
    if (!fHandle->setRequestToSend(state))
        raiseSerial(*fHandle);
}

void TCustomComm::SetBREAKState(bool state)
{
    requireOpen();
    // Empties both queues, when break is switched off as well as on, so unsent output is lost.
    fHandle->clear();
    if (!fHandle->setBreakEnabled(state))
        raiseSerial(*fHandle);
}

void TCustomComm::SetXONState(bool state)
{
    requireOpen();
    if (::tcflow(int(fHandle->handle()), state ? TCOON : TCOOFF) != 0)
        RaiseLastOSError();
}

bool TCustomComm::CTS() const { return Enabled() && (fHandle->pinoutSignals() & QSerialPort::ClearToSendSignal); }
bool TCustomComm::DSR() const { return Enabled() && (fHandle->pinoutSignals() & QSerialPort::DataSetReadySignal); }
bool TCustomComm::RING() const { return Enabled() && (fHandle->pinoutSignals() & QSerialPort::RingIndicatorSignal); }
bool TCustomComm::RLSD() const { return Enabled() && (fHandle->pinoutSignals() & QSerialPort::DataCarrierDetectSignal); }

void TCustomComm::pollLines()
{
    if (!Enabled())
        return;
    const int lines = int(fHandle->pinoutSignals());
    // XOR marks a line that went on or off, so both edges raise an event. The changes of one poll
    // share a mask, which lets dispatch put them in its fixed order.
    const int changed = lines ^ fLastLines;
    fLastLines = lines;
    uint32_t mask = 0;
    if (changed & QSerialPort::ClearToSendSignal)
        mask |= kEventBits[evCTS];
    if (changed & QSerialPort::DataSetReadySignal)
        mask |= kEventBits[evDSR];
    if (changed & QSerialPort::RingIndicatorSignal)
        mask |= kEventBits[evRing];
    if (changed & QSerialPort::DataCarrierDetectSignal)
        mask |= kEventBits[evRLSD];
    if (mask)
        dispatch(mask);
}

void TCustomComm::dispatch(uint32_t mask)
{
    mask &= CommEventMask(fMonitorEvents);
    // the designed order of the events within one mask
    if ((mask & kEventBits[evBreak]) && OnBreak)
        OnBreak(this);
    if ((mask & kEventBits[evCTS]) && OnCTS)
        OnCTS(this);
    if ((mask & kEventBits[evDSR]) && OnDSR)
        OnDSR(this);
    if ((mask & kEventBits[evError]) && OnError) {
        // Taken and cleared before the call, so an error arriving while the handler runs is kept
        // for the next one.
        const uint32_t errors = fPendingErrors;
        fPendingErrors = 0;
        OnError(this, errors);
    }
    if ((mask & kEventBits[evRing]) && OnRing)
        OnRing(this);
    if ((mask & kEventBits[evRLSD]) && OnRLSD)
        OnRLSD(this);
    if (mask & kEventBits[evRxChar]) {
        // Asked afresh, since an earlier handler may have read the bytes (0) or closed the port
        // (-1); OnRxChar is then skipped.
        const int count = InQueCount();
        if (count > 0 && OnRxChar)
            OnRxChar(this, count);
    }
    // evRxFlag has no signal of its own and is derived from evRxChar, so both must be monitored.
    // peek() leaves the bytes in place; those OnRxChar has already read are no longer searched.
    if ((mask & kEventBits[evRxChar]) && (fMonitorEvents & CommBit(evRxFlag)) && OnRxFlag && Enabled()
        && fHandle->peek(fHandle->bytesAvailable()).contains(fEventChars->EvtChar()))
        OnRxFlag(this);
    if ((mask & kEventBits[evTxEmpty]) && OnTxEmpty)
        OnTxEmpty(this);
}
