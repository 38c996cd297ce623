/*
 * Runs TComm against a pseudo-terminal: bytes written to the master arrive at the port, and bytes
 * the port writes are read back from the master. The fixture opens a new pair for each of its
 * tests and hands over the slave's path as device name. The last test needs no terminal, as it
 * covers defaults, closed ports and devices that cannot be opened.
 */
#include "base/utils/CommObjs.h"

#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A pseudo-terminal stands in for the serial line: the test talks on the master side.
class PtyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // The slave can be opened only after grantpt and unlockpt.
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        slave = QString::fromLocal8Bit(::ptsname(master));
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and master is then possibly
        // still -1.
        if (master >= 0)
            ::close(master);
    }
    // Keeps the Qt event loop running for about ms milliseconds so that pending notifications are
    // delivered. The limit of 10 per pass lets the loop look at the clock again.
    void pump(int ms)
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    int master = -1;
    QString slave;
};

TEST_F(PtyTest, TransfersBytesBothWaysAndReportsReceivedCharacters)
{
    TComm comm;
    comm.SetDeviceName(slave);
    comm.SetBaudRate(br19200);
    comm.Open();
    EXPECT_TRUE(comm.Enabled());
    int received = 0;
    // The handler stores the count and does not add it up, so the check below expects a last
    // report of all 5 bytes.
    comm.OnRxChar = [&](TCustomComm*, int count) { received = count; };
    ASSERT_EQ(::write(master, "hello", 5), 5);
    pump(200);
    EXPECT_EQ(received, 5);
    // The report does not consume anything; the bytes wait in the queue until Read.
    EXPECT_EQ(comm.InQueCount(), 5);
    char buf[16] = {};
    EXPECT_EQ(comm.Read(buf, 16), 5);
    EXPECT_EQ(QByteArray(buf, 5), QByteArray("hello"));
    // nothing buffered: a read with time-out 0 returns at once, otherwise it times out
    comm.ReadTimeout = 0;
    EXPECT_EQ(comm.Read(buf, 16), 0);
    comm.ReadTimeout = 50;
    // A time-out gives -1, which sets it apart from the 0 of a read that does not wait.
    EXPECT_EQ(comm.Read(buf, 16), -1);

    EXPECT_EQ(comm.Write("abc", 3), 3);
    char back[8] = {};
    // The master is in blocking mode, so this waits for the bytes and needs no pump.
    EXPECT_EQ(::read(master, back, 8), 3);
    EXPECT_EQ(QByteArray(back, 3), QByteArray("abc"));
    comm.Close();
    EXPECT_FALSE(comm.Enabled());
}

TEST_F(PtyTest, SettingsWhileOpenAndRefusedChanges)
{
    TComm comm;
    comm.SetDeviceName(slave);
    comm.Open();
    EXPECT_THROW(comm.Open(), ECommError);
    try {
        comm.SetDeviceName(QStringLiteral("/dev/null"));
        FAIL();
    } catch (const ECommError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Port already assigned (open)"));
    }
    comm.SetDeviceName(slave); // the same name again is no change
    // The buffer size and the monitored events are fixed while the port is open.
    EXPECT_THROW(comm.SetReadBufSize(10), ECommError);
    EXPECT_THROW(comm.SetMonitorEvents(0), ECommError);
    // a pseudo-terminal takes stop bits, flow control and the flow characters (not parity)
    EXPECT_NO_THROW(comm.SetStopbits(sb20));
    EXPECT_NO_THROW(comm.SetFlowControl(fcNone));
    EXPECT_NO_THROW(comm.EventChars().SetXONChar(0x11));
    // EOSError marks a refusal by the system, ECommError one by the component. Terminal settings
    // on Linux know five to eight data bits, so four cannot be set.
    EXPECT_THROW(comm.SetDatabits(da4), EOSError);
    // a pseudo-terminal has no modem lines: the escape functions report the driver's refusal
    EXPECT_THROW(comm.SetDTRState(true), EOSError);
    comm.ReadTimeout = 0; // kept for the next read while open
    EXPECT_EQ(comm.OutQueCount(), 0);
}

TEST(CommObjs, DefaultsRatesAndClosedPorts)
{
    TComm comm;
    EXPECT_EQ(comm.DeviceName(), QStringLiteral("COM1"));
    // COM numbers start at 1 and ttyS numbers at 0, hence COM3 becomes ttyS2. A device path passes
    // unchanged.
    EXPECT_EQ(TCustomComm::DevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(TCustomComm::DevicePath(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(comm.ReadTimeout, 1000);
    EXPECT_EQ(comm.ReadBufSize(), 4096);
    EXPECT_EQ(comm.WriteBufSize(), 2048);
    EXPECT_EQ(comm.MonitorEvents(), AllCommEvents);
    EXPECT_EQ(comm.BaudRate(), br9600);
    comm.SetCustomBaudRate(12345);
    EXPECT_EQ(comm.BaudRate(), brCustom);
    // A number that matches a named rate selects that name, while 12345 stayed custom. Going back
    // to brCustom keeps the 9600.
    comm.SetCustomBaudRate(9600);
    EXPECT_EQ(comm.BaudRate(), br9600);
    comm.SetBaudRate(brCustom);
    EXPECT_EQ(comm.CustomBaudRate(), 9600);
    EXPECT_EQ(comm.EventChars().XONChar(), 17);
    EXPECT_EQ(comm.EventChars().EOFChar(), 26);
    // With the port closed, queries answer -1 or false and PurgeIn passes quietly, but setting a
    // line raises an error.
    EXPECT_EQ(comm.InQueCount(), -1);
    EXPECT_EQ(comm.OutQueCount(), -1);
    EXPECT_FALSE(comm.CTS());
    comm.PurgeIn();
    try {
        comm.SetDTRState(true);
        FAIL();
    } catch (const ECommError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Port not open, unable to complete operation"));
    }
    EXPECT_EQ(ECommError(QStringLiteral("x"), 5).Message(), QStringLiteral("x (Error : 5) "));
    // The two events occupy separate bits, 0 and 8.
    EXPECT_EQ(CommEventMask(CommBit(evRxChar) | CommBit(evRing)), 0x0101u);

    qktest::TempFolder dir;
    qktest::writeAll(dir.file(QStringLiteral("plain")), "x");
    comm.SetDeviceName(dir.file(QStringLiteral("plain")));
    try {
        // A regular file exists but is no terminal, so the component refuses it; the missing path
        // below already fails in the system's open call.
        comm.Open();
        FAIL();
    } catch (const ECommError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid device handle, access denied"));
    }
    comm.SetDeviceName(dir.file(QStringLiteral("missing")));
    EXPECT_THROW(comm.Open(), EOSError);
}

} // namespace
