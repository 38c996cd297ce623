// The automation server's record access as a client on the session bus meets it: the program's
// start installs it, the shell offers it with the bus name, and a second connection of this
// process calls it on a private bus: databases, record objects, cursors, late-bound properties,
// the statuses a cursor tolerates, records that belong to their caller, and a database closing
// under a living record object. A last case drives the program itself, started for automation,
// with a script of the system's python.

#include "app/exchange/automation/ComDatenbanken.h"
#include "app/exchange/automation/ComDatenbankenBus.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/program/Programm.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/shell/ComServer.h"
#include "app/shell/tests/BravellProzess.h"
#include "app/shell/tests/PrivateSessionBus.h"

#include "base/records/SSMkAccDict.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <gtest/gtest.h>

namespace {

// Calls the automation objects through real bus messages and judges their replies, looking into
// the server directly only for its living record objects, its database list and the protocol.
// Paths are chained: a database's path gives a record object's path, and that gives the cursor's.
// In the fixture Ruf sends the message, Ok and Fehler state whether it must succeed, and Entpackt
// turns the reply into plain values. Server and client share one process there, so a waiting call
// has to keep the event loop running. The bus outlives the single test, while program, client
// database and connections are set up for each one.
const QString busName = QStringLiteral("Veltara.Fibu");
using ComDatenbanken::ifCursor;
using ComDatenbanken::ifDatabase;
using ComDatenbanken::ifDatabases;
using ComDatenbanken::ifRecord;

// One private bus for the test program: the process's session bus cannot be made anew.
qktest::TempFolder& BusOrdner()
{
    // Bus() calls this while it builds its own static, so the folder is finished first and,
    // statics being destroyed in reverse order, outlasts the bus that works in it.
    static qktest::TempFolder tmp;
    return tmp;
}
shelltest::PrivateSessionBus& Bus()
{
    // Started at the first call and kept to the end of the process. An empty Address() means that
    // no bus could be started; callers test for that before they use it.
    static shelltest::PrivateSessionBus bus(BusOrdner().file(QStringLiteral("bus")));
    return bus;
}

// A value as a reply carries it: variants unpacked, object paths as text, arrays as lists.
QVariant Entpackt(const QVariant& v)
{
    // Recursive, because a variant may hold another variant, a path or an array. Whatever matches
    // none of the three wire types, such as a number, a text or a byte array, leaves unchanged at
    // the end.
    if (v.typeId() == qMetaTypeId<QDBusVariant>())
        return Entpackt(v.value<QDBusVariant>().variant());
    if (v.typeId() == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    if (v.typeId() == qMetaTypeId<QDBusArgument>()) {
        // Qt hands over an array of variants undecoded, so it is read element by element. An empty
        // array becomes an empty list, which is why the tests compare Null with
        // QVariant(QVariantList()).
        const QDBusArgument a = v.value<QDBusArgument>();
        QVariantList l;
        a.beginArray();
        while (!a.atEnd())
            l << Entpackt(a.asVariant());
        a.endArray();
        return l;
    }
    return v;
}

// The program as its start wires it, an administrator logged in to an open client: the session
// the automation objects act for.
class ComZugriff : public programmtest::ProgrammFixture {
protected:
    // The order matters: the private bus must be in the environment before anything in the program
    // asks Qt for the session bus, and the client connects only after the service has its name.
    void SetUp() override
    {
        if (Bus().Address().isEmpty())
            GTEST_SKIP() << "no session bus of our own on this machine";
        // Qt opens the session bus once per process and keeps it. Set any later, this address
        // would have no effect and the program would register on the desktop's own bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", Bus().Address().toLocal8Bit());
        ProgrammFixture::SetUp();
        // The helpers can fail fatally inside themselves, which would only leave the helper. The
        // macro ends SetUp as well, so that no test body runs on a half-built program.
        ASSERT_NO_FATAL_FAILURE(Erzeugen());
        ASSERT_NO_FATAL_FAILURE(MandantOeffnen());
        ASSERT_TRUE(ComDienstAnmelden(busName));
        // A connection of its own has its own unique name on the bus, so the server sees a caller
        // distinct from itself. The record objects of the tests belong to that name.
        client = QDBusConnection::connectToBus(Bus().Address(), QStringLiteral("comclient"));
        ASSERT_TRUE(client.isConnected());
    }
    // gtest runs TearDown after a skipped SetUp too. The address test keeps the base class from
    // tearing down what was not set up.
    void TearDown() override
    {
        if (Bus().Address().isEmpty())
            return;
        // Gives up the name only; the member client still refers to the connection, which closes
        // when the fixture object goes. The second name exists in one test alone, and
        // disconnecting an unknown name does nothing.
        QDBusConnection::disconnectFromBus(QStringLiteral("comclient"));
        QDBusConnection::disconnectFromBus(QStringLiteral("comzweiter"));
        ComDienstAbmelden(busName);
        ProgrammFixture::TearDown();
    }

    // Without c the call goes out on client; another connection is passed to speak as a different
    // caller. The raw reply is returned so that a test can examine an error itself.
    QDBusMessage Ruf(const QString& pfad, const QString& iface, const QString& methode, const QVariantList& args = {},
                     const QDBusConnection* c = nullptr)
    {
        QDBusMessage m = QDBusMessage::createMethodCall(busName, pfad, iface, methode);
        m.setArguments(args);
        // BlockWithGui keeps the event loop turning during the wait. The server answers from this
        // same process, so a plain blocking call would stop it from answering and run into the 20
        // seconds.
        return (c ? *c : client).call(m, QDBus::BlockWithGui, 20000);
    }
    // The first value of a reply that must succeed.
    QVariant Ok(const QString& pfad, const QString& iface, const QString& methode, const QVariantList& args = {})
    {
        // Expects instead of asserting, since a fatal assertion cannot leave a function that
        // returns a value. After a failure the test goes on with whatever the error reply carried;
        // a reply without arguments gives an invalid QVariant.
        const QDBusMessage r = Ruf(pfad, iface, methode, args);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << methode.toStdString() << ": " << r.errorMessage().toStdString();
        return r.arguments().isEmpty() ? QVariant() : Entpackt(r.arguments().first());
    }
    // The message of a reply that must fail.
    QString Fehler(const QString& pfad, const QString& iface, const QString& methode, const QVariantList& args = {})
    {
        // A reply that succeeds has no error name, so an unexpected success fails both
        // expectations. The text is returned because the tests differ in which part of it they
        // check.
        const QDBusMessage r = Ruf(pfad, iface, methode, args);
        EXPECT_EQ(r.type(), QDBusMessage::ErrorMessage) << methode.toStdString();
        EXPECT_EQ(r.errorName(), ComDatenbanken::BusFehler);
        return r.errorMessage();
    }
    // Wraps a value so that it travels as a bus variant. Setters and key lists take values of
    // differing types in one position; unwrapped, the value would be sent with its own type's
    // signature.
    static QVariant V(const QVariant& v) { return QVariant::fromValue(QDBusVariant(v)); }

    // Asks the server anew each time, so it needs a logged-in user. Repeated calls return the same
    // path, which the first test checks.
    QString Mandant() { return Ok(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("GetDBName"), {dbMandant->fName}).toString(); }
    // A document type's record object, not stored: number, short code and description.
    QString Belegart(int code, const QString& kurz, const QString& text)
    {
        // The table's name is found regardless of case: the tests also ask for "BELEGART" and
        // "Belegart". The caller has to insert the record through its cursor and to release the
        // object.
        const QString r = Ok(Mandant(), ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("belegart")}).toString();
        Ok(r, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Code"), V(code)});
        Ok(r, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Bezeichnung"), V(kurz)});
        Ok(r, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Beschreibung"), V(text)});
        return r;
    }
    // Reads the server's own list and not a bus reply, so it counts the record objects of all
    // callers together, but only those of dbMandant.
    size_t Lebende() { return ComDatenbanken::TDatabases::Instanz().LookUp(dbMandant)->KnownRecs().size(); }

    // QDBusConnection has no default constructor. The usable connection is assigned at the end of
    // SetUp; before that Ruf needs an explicit c.
    QDBusConnection client {QString()};
};

// One script's whole path: find the database, store three records, walk them by a key, find one by
// its key value, change it, read it back through a second record object and remove it.
TEST_F(ComZugriff, AScriptOpensTheClientDatabaseWritesRecordsAndWalksThemWithACursor)
{
    // A lower bound, because the program has further databases open beside the client's, such as
    // "System" and "Fibu".
    EXPECT_GE(Ok(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("Count")).toInt(), 1);
    const QString mandant = Mandant();
    EXPECT_TRUE(mandant.startsWith(ComDatenbanken::BusPfad + QStringLiteral("/d"))) << mandant.toStdString();
    EXPECT_EQ(Ok(mandant, ifDatabase, QStringLiteral("name")).toString(), dbMandant->fName);
    EXPECT_EQ(Ok(mandant, ifDatabase, QStringLiteral("Location")).toString(), QDir::cleanPath(mandantOrdner) + u'/');
    EXPECT_EQ(Mandant(), mandant) << "one object per database";

    const struct {
        int code;
        const char *kurz, *text;
    } arten[] = {{2, "ER", "Eingangsrechnung"}, {1, "AR", "Ausgangsrechnung"}, {3, "KA", "Kassa"}};
    // Stored in the order 2, 1, 3 on purpose: the walk below must give 1, 2, 3, which shows that
    // it follows the key and not the order of insertion.
    for (const auto& a : arten) {
        const QString r = Belegart(a.code, QString::fromLatin1(a.kurz), QString::fromLatin1(a.text));
        // The cursor stores the values its record object holds at that moment. Releasing the
        // object afterwards gives back the object only; the stored record stays, as the count of 3
        // below shows.
        Ok(Ok(r, ifRecord, QStringLiteral("Cursor")).toString(), ifCursor, QStringLiteral("Insert"), {false});
        Ok(r, ifRecord, QStringLiteral("Release"));
    }
    EXPECT_EQ(Lebende(), 0u);

    const QString r = Ok(mandant, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("BELEGART")}).toString();
    const QString c = Ok(r, ifRecord, QStringLiteral("Cursor")).toString();
    EXPECT_EQ(c, r + QStringLiteral("/Cursor"));
    EXPECT_EQ(Ok(c, ifCursor, QStringLiteral("RecordCount")).toInt(), 3);
    // Cast because a bare int literal would travel as a 32-bit integer; the key number is passed
    // as a 16-bit one.
    Ok(c, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(1))});
    EXPECT_EQ(Ok(c, ifCursor, QStringLiteral("KeyNumberInt")).toInt(), 1);
    Ok(c, ifCursor, QStringLiteral("First"));
    QStringList codes;
    // Status 0 means the cursor stands on a record. First reaches AR, two calls of Next reach ER
    // and KA, and the third sets status 9 and ends the loop. That third Next must still succeed,
    // or Ok would report it.
    while (Ok(c, ifCursor, QStringLiteral("Status")).toInt() == 0) {
        // Each move of the cursor fills the record object it came from, so the fields are read
        // from r and not from c. Field names ignore case, and trimmed() removes any padding of the
        // text.
        codes << Ok(r, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("bezeichnung")}).toString().trimmed();
        Ok(c, ifCursor, QStringLiteral("Next"));
    }
    EXPECT_EQ(codes, (QStringList {"AR", "ER", "KA"}));
    EXPECT_EQ(Ok(c, ifCursor, QStringLiteral("Status")).toInt(), 9) << "the end of the table is no failure";

    // Late-bound: the published property by its name, through the bus's own property access.
    Ok(c, ifCursor, QStringLiteral("Last"));
    // Ruf is used directly because the interface is the bus's standard one. Its first argument
    // names "Veltara.Fibu.Record", not the IRecord interface used for calls. After Last the record
    // is code 3, so the text must be "Kassa".
    const QDBusMessage p = Ruf(r, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {QStringLiteral("Veltara.Fibu.Record"), QStringLiteral("Beschreibung")});
    ASSERT_EQ(p.type(), QDBusMessage::ReplyMessage) << p.errorMessage().toStdString();
    EXPECT_EQ(Entpackt(p.arguments().first()).toString().trimmed(), "Kassa");
    EXPECT_TRUE(Ok(r, ifRecord, QStringLiteral("IdText")).toString().startsWith(QStringLiteral("Belegart"), Qt::CaseInsensitive));

    // Found again by its key: one segment value, then a read with the key.
    Ok(c, ifCursor, QStringLiteral("SetKey"), {QVariant::fromValue(QVariantList {V(2)})});
    Ok(c, ifCursor, QStringLiteral("Curr"));
    EXPECT_EQ(Ok(r, ifRecord, QStringLiteral("PropByName"), {QStringLiteral("Beschreibung")}).toString().trimmed(), "Eingangsrechnung");
    const QByteArray kb = Ok(c, ifCursor, QStringLiteral("KeyBuffer")).toByteArray();
    ASSERT_FALSE(kb.isEmpty());
    // The first byte counts those after it: a key of four bytes makes a buffer of five that begins
    // with 4. The cast keeps a length above 127 from being read as negative.
    EXPECT_EQ(quint8(kb[0]), kb.size() - 1) << "length byte first";
    // Builds the key from the record's fields instead of taking the cursor's. Both agree because
    // Curr has just loaded the record that this key names.
    EXPECT_EQ(Ok(r, ifRecord, QStringLiteral("ExtractToKeyBuffer"), {QVariant::fromValue(uchar(1))}).toByteArray(), kb);

    // Changed through the cursor and read back by another record object.
    Ok(r, ifRecord, QStringLiteral("SetPropByName"), {QStringLiteral("Beschreibung"), V(QStringLiteral("Eingang neu"))});
    // SetPropByName changes the record object only; Update writes it to the table. The second
    // object r2 has values of its own, so reading the new text there proves that it was stored.
    Ok(c, ifCursor, QStringLiteral("Update"), {false});
    const QString r2 = Ok(mandant, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("Belegart")}).toString();
    const QString c2 = Ok(r2, ifRecord, QStringLiteral("Cursor")).toString();
    Ok(c2, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(1))});
    Ok(c2, ifCursor, QStringLiteral("SetKey"), {QVariant::fromValue(QVariantList {V(2)})});
    Ok(c2, ifCursor, QStringLiteral("Curr"));
    EXPECT_EQ(Ok(r2, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Beschreibung")}).toString().trimmed(), "Eingang neu");
    // Removes the record that Curr has just loaded, code 2, which leaves two of the three.
    Ok(c2, ifCursor, QStringLiteral("Remove"));
    EXPECT_EQ(Ok(c2, ifCursor, QStringLiteral("RecordCount")).toInt(), 2);
}

// Runs the same operation before and after its status is put in the filter. Tolerating a status
// turns the error reply into a normal one, but does not make the operation succeed.
TEST_F(ComZugriff, ACursorFailsOnEveryStatusItDoesNotTolerate)
{
    const QString r = Belegart(1, QStringLiteral("AR"), QStringLiteral("Ausgang"));
    const QString c = Ok(r, ifRecord, QStringLiteral("Cursor")).toString();
    Ok(c, ifCursor, QStringLiteral("Insert"), {false});
    // Only the code repeats; short code and description differ. The collision therefore comes from
    // the key on the code.
    const QString doppelt = Belegart(1, QStringLiteral("AX"), QStringLiteral("Noch einmal"));
    const QString dc = Ok(doppelt, ifRecord, QStringLiteral("Cursor")).toString();
    EXPECT_FALSE(Fehler(dc, ifCursor, QStringLiteral("Insert"), {false}).isEmpty());
    Ok(dc, ifCursor, QStringLiteral("SetStatusFilter"), {QVariant::fromValue(QVariantList {V(5)})});
    // The same Insert now answers normally, though nothing was stored: the status is 5 and the
    // table still has one record. A script that tolerates a status has to ask for it afterwards.
    Ok(dc, ifCursor, QStringLiteral("Insert"), {false});
    EXPECT_EQ(Ok(dc, ifCursor, QStringLiteral("Status")).toInt(), 5);
    EXPECT_EQ(Ok(dc, ifCursor, QStringLiteral("RecordCount")).toInt(), 1);

    // A key not there: status 4 fails until it is tolerated.
    Ok(dc, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(1))});
    Ok(dc, ifCursor, QStringLiteral("SetKey"), {QVariant::fromValue(QVariantList {V(99)})});
    EXPECT_FALSE(Fehler(dc, ifCursor, QStringLiteral("Curr")).isEmpty());
    Ok(dc, ifCursor, QStringLiteral("SetStatusFilter"), {QVariant::fromValue(QVariantList {V(4)})});
    Ok(dc, ifCursor, QStringLiteral("Curr"));
    EXPECT_EQ(Ok(dc, ifCursor, QStringLiteral("Status")).toInt(), 4);

    // The key "Belegtypen" has two segments: three values are refused.
    Ok(dc, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(3))});
    EXPECT_TRUE(Fehler(dc, ifCursor, QStringLiteral("SetKey"), {QVariant::fromValue(QVariantList {V(1), V(QStringLiteral("AR")), V(2)})})
                    .contains(QStringLiteral("2 Segmente")));
    // 300 is refused as soon as it is set, while 42 is accepted and fails only at the read. An
    // accepted key number is thus no proof that the table has such a key. That failure comes
    // although status 4 was put in the filter above.
    EXPECT_FALSE(Fehler(dc, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(300))}).isEmpty());
    Ok(dc, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(42))});
    EXPECT_FALSE(Fehler(dc, ifCursor, QStringLiteral("Curr")).isEmpty()) << "a key the table lacks";
}

TEST_F(ComZugriff, ValuesTravelAsTheBusCarriesThem)
{
    const QString mandant = Mandant();
    const QString kb = Ok(mandant, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("Konto_Bewegung")}).toString();
    Ok(kb, ifRecord, QStringLiteral("SetPropByName"), {QStringLiteral("Netto_KB"), V(12.34)});
    // Ten-thousandths: 12.34 times 10000 is 123400. The integer is exact, whereas PropByName gives
    // the same amount as a double.
    EXPECT_EQ(Ok(kb, ifRecord, QStringLiteral("PropByName2"), {QStringLiteral("Netto_KB")}).toLongLong(), 123400);
    EXPECT_DOUBLE_EQ(Ok(kb, ifRecord, QStringLiteral("PropByName"), {QStringLiteral("Netto_KB")}).toDouble(), 12.34);
    // The setter takes the amount itself, not its ten-thousandths: -0.01 goes in and -100 comes
    // out of PropByName2.
    Ok(kb, ifRecord, QStringLiteral("SetPropByName2"), {QStringLiteral("Netto_KB"), V(-0.01)});
    EXPECT_EQ(Ok(kb, ifRecord, QStringLiteral("PropByName2"), {QStringLiteral("Netto_KB")}).toLongLong(), -100);
    // A date may be set without a time; it is read back in the long form with midnight added.
    Ok(kb, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Belegdatum"), V(QStringLiteral("2026-03-31"))});
    EXPECT_EQ(Ok(kb, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Belegdatum")}).toString(), "2026-03-31T00:00:00");
    // An empty date is Null.
    Ok(kb, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Belegdatum"), V(QVariantList())});
    EXPECT_EQ(Ok(kb, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Belegdatum")}), QVariant(QVariantList()));

    // Serves as the target of the failing calls below and is never stored.
    const QString ba = Belegart(6, QStringLiteral("UB"), QStringLiteral("Umbuchung"));

    // One call that must fail and the part of the message that must name the wrong field, property
    // or method. "Wegwerfen" is called as a bus method itself, and is refused in the same form as
    // an unknown name passed to CallByName.
    struct Fall {
        const char* methode;
        QVariantList args;
        const char* meldung;
    } faelle[] = {
        {"FieldValue", {QStringLiteral("GibtEsNicht")}, "Feld \"GibtEsNicht\" existiert"},
        {"PropValue", {QStringLiteral("Gibt.Es.Nicht")}, "Eigenschaft \"Gibt.Es.Nicht\" existiert"},
        {"CallByName", {QStringLiteral("GibtEsNicht")}, "Methode \"GibtEsNicht\" existiert"},
        {"Wegwerfen", {}, "Methode \"Wegwerfen\" existiert"},
    };
    for (const Fall& f : faelle)
        EXPECT_TRUE(Fehler(ba, ifRecord, QString::fromLatin1(f.methode), f.args).contains(QString::fromUtf8(f.meldung))) << f.methode;
    EXPECT_TRUE(Fehler(mandant, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("Gibtsnicht")}).contains(QStringLiteral("Gibtsnicht")));
    EXPECT_TRUE(Fehler(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("GetDBName"), {QStringLiteral("Keine")}).contains(QStringLiteral("Keine")));
    // An index far beyond the open databases gets an error reply and not an empty path.
    EXPECT_FALSE(Fehler(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("GetDB"), {999}).isEmpty());
}

// A relation read by its property is a record object of its own: its fields read, a dotted path
// reads through it, and it is set by passing a record object and cleared by "/" or Null; an empty
// relation reads Null. The document types are made of the data model's class once the configured
// exchange has loaded its configuration, as the program does for its first import.
TEST_F(ComZugriff, ARelationReadsAsARecordObjectAndIsSetByOne)
{
    LadeImpExpKonfiguration();
    // A guard, because a failing ASSERT in the loop below leaves the test early and the
    // configuration has to be given back then too.
    const auto freigeben = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    const QString mandant = Mandant();
    // Inserts the record but does not release its object: the path returned is what the relation
    // is set from, so the object must still live.
    const auto kostenstelle = [&](const char* code, const char* name) {
        const QString k = Ok(mandant, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("Kostenstelle")}).toString();
        Ok(k, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Code"), V(QString::fromLatin1(code))});
        Ok(k, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Bezeichnung"), V(QString::fromLatin1(name))});
        Ok(Ok(k, ifRecord, QStringLiteral("Cursor")).toString(), ifCursor, QStringLiteral("Insert"), {false});
        return k;
    };
    const QString verwaltung = kostenstelle("100", "Verwaltung");
    const QString vertrieb = kostenstelle("200", "Vertrieb");
    const QString ba = Belegart(4, QStringLiteral("ER"), QStringLiteral("Eingang"));
    // A filled relation hands out a record object that has to be released, as the loop does. An
    // empty one gives Null and leaves nothing to release.
    const auto relation = [&] { return Ok(ba, ifRecord, QStringLiteral("PropValue"), {QStringLiteral("BIL_Kostenstelle")}); };
    EXPECT_EQ(relation(), QVariant(QVariantList())) << "an empty relation is Null";

    // The second round sets "200" over the "100" of the first, so it also shows that a new
    // reference replaces the old one. ba itself is never stored; relations work on an unstored
    // record.
    for (const auto& [k, name, code] : {std::tuple {verwaltung, "Verwaltung", "100"}, std::tuple {vertrieb, "Vertrieb", "200"}}) {
        SCOPED_TRACE(name);
        // The path has to travel as a bus object path inside the variant, not as text. Setting it
        // also puts the target's ID into BIL_Kostenstelle_ID, which the next check compares.
        Ok(ba, ifRecord, QStringLiteral("SetPropByName"), {QStringLiteral("BIL_Kostenstelle"), V(QVariant::fromValue(QDBusObjectPath(k)))});
        EXPECT_EQ(Ok(ba, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("BIL_Kostenstelle_ID")}),
                  Ok(k, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("ID")}));
        const QString gelesen = relation().toString();
        // Fatal, since the calls after it use this text as an object path and would only add
        // further failures if it were none.
        ASSERT_TRUE(gelesen.startsWith(ComDatenbanken::BusPfad + u'/')) << gelesen.toStdString();
        EXPECT_NE(gelesen, k) << "a record object of its own";
        EXPECT_EQ(Ok(gelesen, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Bezeichnung")}).toString().trimmed(), name);
        EXPECT_EQ(Ok(ba, ifRecord, QStringLiteral("PropValue"), {QStringLiteral("BIL_Kostenstelle.Code")}).toString().trimmed(), code);
        EXPECT_EQ(Ok(ba, ifRecord, QStringLiteral("PropByName"), {QStringLiteral("BIL_Kostenstelle.Bezeichnung")}).toString().trimmed(), name);
        Ok(gelesen, ifRecord, QStringLiteral("Release"));
    }

    // "/" clears the reference, and so does Null.
    for (const QVariant& loeschen : {V(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))), V(QVariantList())}) {
        // Set again in each round, so that the second way of clearing also has a reference to
        // clear. Afterwards the relation is Null and its ID field 0.
        Ok(ba, ifRecord, QStringLiteral("SetPropByName"), {QStringLiteral("BIL_Kostenstelle"), V(QVariant::fromValue(QDBusObjectPath(verwaltung)))});
        Ok(ba, ifRecord, QStringLiteral("SetPropByName"), {QStringLiteral("BIL_Kostenstelle"), loeschen});
        EXPECT_EQ(relation(), QVariant(QVariantList()));
        EXPECT_EQ(Ok(ba, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("BIL_Kostenstelle_ID")}).toInt(), 0);
    }
    // A path without a record object is refused and not taken as Null; only "/" stands for no
    // record.
    EXPECT_FALSE(Fehler(ba, ifRecord, QStringLiteral("SetPropByName"),
                        {QStringLiteral("BIL_Kostenstelle"), V(QVariant::fromValue(QDBusObjectPath(ComDatenbanken::BusPfad + QStringLiteral("/r999999"))))})
                     .isEmpty())
        << "a path that names no record object";
}

TEST_F(ComZugriff, ARecordObjectBelongsToItsCallerAndGoesWhenTheCallerLeaves)
{
    const QString r = Belegart(1, QStringLiteral("AR"), QStringLiteral("Ausgang"));
    // Obj returns the object's own path and creates nothing, so the count stays at 1.
    const QString obj = Ok(r, ifRecord, QStringLiteral("Obj")).toString();
    EXPECT_EQ(obj, r);
    EXPECT_EQ(Lebende(), 1u);

    {
        // Kept in a block of its own: a connection closes only when the last QDBusConnection
        // referring to it is gone. Were this variable still alive at disconnectFromBus, the caller
        // would not leave the bus.
        QDBusConnection zweiter = QDBusConnection::connectToBus(Bus().Address(), QStringLiteral("comzweiter"));
        ASSERT_TRUE(zweiter.isConnected());
        // The other caller gets the answer that a released object gives at the end of this test,
        // so it cannot tell that the path is in use.
        const QDBusMessage fremd = Ruf(r, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Code")}, &zweiter);
        EXPECT_EQ(fremd.type(), QDBusMessage::ErrorMessage);
        EXPECT_TRUE(fremd.errorMessage().contains(QStringLiteral("existiert nicht"))) << fremd.errorMessage().toStdString();
        // Database paths, unlike record paths, are shared: Mandant() obtains this one on the first
        // connection and the second may call it.
        const QDBusMessage eigen = Ruf(Mandant(), ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("belegart")}, &zweiter);
        ASSERT_EQ(eigen.type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(Lebende(), 2u);
    }

    // The second caller leaves the bus: what it held is given back, the first caller's stays.
    QDBusConnection::disconnectFromBus(QStringLiteral("comzweiter"));
    QElapsedTimer t;
    t.start();
    // The server learns of the departure by a message from the bus, handled in this process's
    // event loop. Without processing events the count would stay at 2; the limit of 10 seconds
    // keeps a failure from hanging.
    while (Lebende() > 1 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(Lebende(), 1u);
    EXPECT_EQ(Ok(r, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Bezeichnung")}).toString().trimmed(), "AR");

    // While a record object lives its database cannot be removed; the refusal names the table.
    try {
        // Called directly and not over the bus, so the refusal arrives as an exception. The object
        // r is still held here, and once it is released the count drops to 0.
        ComDatenbanken::TDatabases::Instanz().Remove(dbMandant);
        ADD_FAILURE() << "removed while a record object lives";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("kann nicht geschlossen werden, da sie verwendet wird."))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\r\nBELEGART["), Qt::CaseInsensitive)) << e.Message().toStdString();
    }
    Ok(r, ifRecord, QStringLiteral("Release"));
    EXPECT_EQ(Lebende(), 0u);
    EXPECT_TRUE(Fehler(r, ifRecord, QStringLiteral("IdText")).contains(QStringLiteral("existiert nicht")));
}

// The objects act for the session's user with the rights the program's windows check: the user
// table for administrators only, its password never, the log-in tries never written, the books
// written only with the accounting right; without a logged-in user nothing answers. Every
// refusal stands in the program's protocol; the administrator's work goes on unchanged.
TEST_F(ComZugriff, TheObjectsActForTheSessionsUserWithItsRightsAndNeverShowAPassword)
{
    const QString system = Ok(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("GetDBName"), {QStringLiteral("System")}).toString();
    const QString admin = Ok(system, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("SBenutzer")}).toString();
    const QString ac = Ok(admin, ifRecord, QStringLiteral("Cursor")).toString();
    Ok(ac, ifCursor, QStringLiteral("SetKeyNumber"), {QVariant::fromValue(qint16(1))});
    Ok(ac, ifCursor, QStringLiteral("SetKey"), {QVariant::fromValue(QVariantList {V(QStringLiteral("ADMIN"))})});
    Ok(ac, ifCursor, QStringLiteral("Curr"));
    EXPECT_EQ(Ok(admin, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Anmeldename")}).toString().trimmed(), "ADMIN");
    // Taken before the first refusal, so that the counts at the end cover this test's entries and
    // not those from the program's start.
    const int vorher = StdLog().Count();
    struct Geheim {
        const char *iface, *methode, *name;
    } geheim[] = {{"FieldValue", "FieldValue", "Passwort"}, {"FieldByName", "FieldByName", "passwort"},
                  {"PropValue", "PropValue", "Passwort"},    {"PropByName2", "PropByName2", "Workflow_Password"},
                  {"PropByName", "PropByName", "Information_4"}};
    // Covers the ways of reading, by field and by property, and another spelling of the name: the
    // lock must not depend on either.
    for (const Geheim& g : geheim)
        EXPECT_TRUE(Fehler(admin, ifRecord, QString::fromLatin1(g.methode), {QString::fromLatin1(g.name)}).contains(QStringLiteral("Zugangsdatum")))
            << g.methode << " " << g.name;
    // The bus's own property access is a separate way in and has to meet the same lock. It adds
    // the sixth refusal for ADMIN.
    const QDBusMessage lateBound = Ruf(admin, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                       {QStringLiteral("Veltara.Fibu.Record"), QStringLiteral("Passwort")});
    EXPECT_EQ(lateBound.type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(Fehler(admin, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Passwort"), V(QStringLiteral("neu"))})
                    .contains(QStringLiteral("Zugangsdatum")));
    const QString versuch = Ok(system, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("SAnmeldeversuch")}).toString();
    Ok(versuch, ifRecord, QStringLiteral("SetFieldByName"), {QStringLiteral("Anmeldename"), V(QStringLiteral("ADMIN"))});
    // Creating the record object and setting its field are allowed; the refusal comes at the
    // write. This is the eighth and last one for ADMIN.
    EXPECT_TRUE(Fehler(Ok(versuch, ifRecord, QStringLiteral("Cursor")).toString(), ifCursor, QStringLiteral("Insert"), {false})
                    .contains(QStringLiteral("nicht schreiben")));
    Ok(admin, ifRecord, QStringLiteral("Release"));
    Ok(versuch, ifRecord, QStringLiteral("Release"));

    // A user without the administrator's and the accounting right, logged in to the same client.
    {
        // Stored through the data model and not over the bus, so it neither needs the automation's
        // rights nor adds to the protocol's refusals.
        TSBenutzer g;
        g.SAnmeldename(QStringLiteral("GAST"));
        g.SName(QStringLiteral("Gast"));
        g.fInteraktiv_Anmelden = true;
        g.SetzePasswort(QStringLiteral("gast-passwort"));
        g.GetPB()->Insert();
    }
    // Changes the user of the running session. The client's connection and the path in system stay
    // as they are, yet the next call is judged by the new user's rights.
    ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("GAST"), QStringLiteral("gast-passwort")));
    EXPECT_TRUE(Fehler(system, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("SBenutzer")}).contains(QStringLiteral("nur für Administratoren")));
    const QString fibu = Ok(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("GetDBName"), {QStringLiteral("Fibu")}).toString();
    EXPECT_TRUE(Fehler(fibu, ifDatabase, QStringLiteral("CreateRecord"), {QStringLiteral("Mandantenrecht")}).contains(QStringLiteral("nur für Administratoren")));
    EXPECT_TRUE(Fehler(Mandant(), ifDatabase, QStringLiteral("Check"), {0}).contains(QStringLiteral("Nur Administratoren")));
    // Without the accounting right he may still create the object and fill it; only storing is
    // refused. ReInit by CallByName is refused with the same message.
    const QString ba = Belegart(7, QStringLiteral("GA"), QStringLiteral("Gast"));
    const QString bc = Ok(ba, ifRecord, QStringLiteral("Cursor")).toString();
    EXPECT_TRUE(Fehler(bc, ifCursor, QStringLiteral("Insert"), {false}).contains(QStringLiteral("\"Fibu\" ausgewählt")));
    EXPECT_TRUE(Fehler(ba, ifRecord, QStringLiteral("CallByName"), {QStringLiteral("ReInit")}).contains(QStringLiteral("\"Fibu\" ausgewählt")));
    EXPECT_EQ(Ok(bc, ifCursor, QStringLiteral("RecordCount")).toInt(), 0) << "reading stays open to him";
    QStringList protokoll;
    for (int i = vorher; i < StdLog().Count(); ++i)
        protokoll << StdLog().GetItem(i)->text();
    // ADMIN's eight: five secret names read, one late-bound read, one password set, one log-in try
    // inserted. GAST's five: two CreateRecord, Check, Insert and ReInit. A new refusal added to
    // this test changes these numbers.
    EXPECT_EQ(protokoll.filter(QStringLiteral("Automation abgewiesen (Benutzer 'ADMIN')")).size(), 8) << protokoll.join(u'\n').toStdString();
    EXPECT_EQ(protokoll.filter(QStringLiteral("Automation abgewiesen (Benutzer 'GAST')")).size(), 5) << protokoll.join(u'\n').toStdString();

    // Logged out: nothing answers, not even the list of databases.
    FibuInfo->Abmelden();
    // Compared whole, not by a part: each call, from the list of databases to objects handed out
    // earlier, gives this one message.
    EXPECT_EQ(Fehler(ComDatenbanken::BusPfad, ifDatabases, QStringLiteral("Count")), QStringLiteral("Zuerst Anmelden!"));
    EXPECT_EQ(Fehler(ba, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Code")}), QStringLiteral("Zuerst Anmelden!"));
    EXPECT_EQ(Fehler(bc, ifCursor, QStringLiteral("Insert"), {false}), QStringLiteral("Zuerst Anmelden!"));

    // The administrator's work is as it was.
    ASSERT_TRUE(FibuInfo->Anmelden(QStringLiteral("ADMIN"), QStringLiteral("admin-passwort")));
    // The objects are the ones GAST created. They outlived the log-out, and the Insert refused
    // before now succeeds, so rights are checked at each call and not fixed when an object is
    // made.
    Ok(bc, ifCursor, QStringLiteral("Insert"), {false});
    EXPECT_EQ(Ok(bc, ifCursor, QStringLiteral("RecordCount")).toInt(), 1);
}

// CloseDB goes through although a record object lives, unlike Remove, which refuses. The object
// stays known to the server: it answers with the closed database's message instead of "existiert
// nicht", and can still be released.
TEST_F(ComZugriff, ARecordObjectOfAClosedDatabaseAnswersWithAnError)
{
    const QString r = Belegart(1, QStringLiteral("AR"), QStringLiteral("Ausgang"));
    DMandant::CloseDB();
    EXPECT_TRUE(Fehler(r, ifRecord, QStringLiteral("FieldValue"), {QStringLiteral("Code")}).contains(QStringLiteral("geschlossenen Datenbank")));
    Ok(r, ifRecord, QStringLiteral("Release"));
}

// The program started for automation offers the record access with its name, but only to a
// logged-in session: while its log-in dialog waits (a first start, nobody logged in), a script of
// its own process is refused every call, the users' table above all. The logged-in session's
// script is the first day's test of the program's doors.
const char* const skriptText = R"(import sys, dbus
bus = dbus.bus.BusConnection(sys.argv[1])
def obj(pfad, iface):
    return dbus.Interface(bus.get_object('Veltara.Fibu', pfad), 'Veltara.Fibu.' + iface)
dbs = obj('/Datenbanken', 'IDatabases')
for name, f in (('count', lambda: dbs.Count()), ('fibu', lambda: dbs.GetDBName('Fibu')), ('db0', lambda: dbs.GetDB(0))):
    try:
        print(name, 'ok', f())
    except dbus.DBusException as e:
        print(name, 'error', e.get_dbus_name(), e.get_dbus_message())
)";

TEST(ComProzess, TheProgramStartedForAutomationAnswersAScript)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    // Searched in /usr/bin only, because the script imports the dbus module, which is usually
    // installed for the system's python and may be missing from another one earlier in the path.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (!QFileInfo::exists(program) || python.isEmpty())
        GTEST_SKIP() << "program or the system's python missing";
    qktest::TempFolder tmp;
    // A bus separate from the fixture's, so the started program can take the same service name
    // without meeting the one registered in this process.
    shelltest::PrivateSessionBus bus(tmp.file(QStringLiteral("bus")));
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no session bus of our own on this machine";
    QProcessEnvironment env = shelltest::BravellProcessEnvironment(tmp);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.Address());

    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {QStringLiteral("-AUTOMATION")});
    ASSERT_TRUE(p.waitForStarted(10000));
    {
        QDBusConnection probe = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("comprozess"));
        QElapsedTimer timer;
        timer.start();
        // Waits until the name is on the bus, but stops at once when the program ends, so a failed
        // start does not cost the full 90 seconds.
        while (timer.elapsed() < 90000 && p.state() == QProcess::Running && !probe.interface()->isServiceRegistered(busName).value())
            QThread::msleep(100);
        EXPECT_TRUE(probe.interface()->isServiceRegistered(busName).value()) << p.readAllStandardError().toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("comprozess"));

    qktest::writeAll(tmp.file(QStringLiteral("skript.py")), skriptText);
    QProcess skript;
    // The script gets the bus address as its argument and does not depend on the environment.
    // Blocking is harmless here because the server is another process.
    skript.start(python, {tmp.file(QStringLiteral("skript.py")), bus.Address()});
    ASSERT_TRUE(skript.waitForFinished(60000));
    const QString aus = QString::fromUtf8(skript.readAllStandardOutput());
    // The script catches the bus errors and prints them, so refused calls still end with 0. Any
    // other code means that it broke down itself, for instance at the import.
    EXPECT_EQ(skript.exitCode(), 0) << aus.toStdString() << skript.readAllStandardError().toStdString();
    const QStringList zeilen = aus.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(zeilen, (QStringList {QStringLiteral("count error Veltara.Fibu.Error Zuerst Anmelden!"),
                                    QStringLiteral("fibu error Veltara.Fibu.Error Zuerst Anmelden!"),
                                    QStringLiteral("db0 error Veltara.Fibu.Error Zuerst Anmelden!")}))
        << aus.toStdString();

    // Asks the program to end and does not kill it. NormalExit then requires that it shut down by
    // itself; dying from the signal would be reported as CrashExit.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
}

} // namespace
