/*
 * Offers the record access objects on D-Bus as one virtual object that answers for a whole tree of
 * paths. A call arrives in handleMessage, is moved to the object's own thread and is dispatched by
 * its path and then by its method name; arguments are unpacked from bus types and results packed
 * again. Databases and records get random paths, kept in two tables; a record's path works only
 * for the client that received it and ends with Release, with that client's departure or with the
 * object itself. A dictionary that closes reports here first, so that its database path disappears
 * before the wrapper does.
 */
#include "app/exchange/automation/ComDatenbankenBus.h"

#include "app/exchange/automation/ComDatenbanken.h"
#include "app/shell/ComBusObjekt.h"

#include "base/records/SSMkAccNotify.h"
#include "datamodel/services/SharedExcLogger.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <cstring>
#include <memory>

namespace ComDatenbanken {

namespace {

const QString ifProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString ifIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
// Appended to a record's path to form its cursor's path, and cut off again when a call arrives.
// Cursors have no table entry of their own.
const QString cursorTeil = QStringLiteral("/Cursor");

QString Introspektion(const QString& iface, const char* methoden)
{
    return QStringLiteral("<interface name=\"%1\">%2</interface>").arg(iface, QString::fromLatin1(methoden));
}

// These texts only describe the methods; the calls are matched by name in Databases, Database,
// Record and Cursor. A new method must be entered in both places. In the types, "o" is an object
// path, "v" a variant, "ay" bytes and "av" a list of variants.
const char* xmlDatabases = "<method name=\"Count\"><arg type=\"i\" direction=\"out\"/></method>"
                           "<method name=\"GetDB\"><arg name=\"index\" type=\"i\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                           "<method name=\"GetDBName\"><arg name=\"dbName\" type=\"s\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>";
const char* xmlDatabase = "<method name=\"name\"><arg type=\"s\" direction=\"out\"/></method>"
                          "<method name=\"Location\"><arg type=\"s\" direction=\"out\"/></method>"
                          "<method name=\"CreateRecord\"><arg name=\"tableName\" type=\"s\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                          "<method name=\"CreateRecFromClass\"><arg name=\"className\" type=\"s\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/></method>"
                          "<method name=\"Check\"><arg name=\"checkOptions\" type=\"i\" direction=\"in\"/></method>";
// PropByName2 differs from PropByName in its amounts, which come as whole ten-thousandths instead
// of doubles.
const char* xmlRecord = "<method name=\"FieldValue\"><arg name=\"fieldName\" type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                        "<method name=\"PropValue\"><arg name=\"propPath\" type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                        "<method name=\"Cursor\"><arg type=\"o\" direction=\"out\"/></method>"
                        "<method name=\"ExtractToKeyBuffer\"><arg name=\"KeyNumber\" type=\"y\" direction=\"in\"/><arg type=\"ay\" direction=\"out\"/></method>"
                        "<method name=\"PropByName\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                        "<method name=\"SetPropByName\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
                        "<method name=\"FieldByName\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                        "<method name=\"SetFieldByName\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
                        "<method name=\"Obj\"><arg type=\"o\" direction=\"out\"/></method>"
                        "<method name=\"IdText\"><arg type=\"s\" direction=\"out\"/></method>"
                        "<method name=\"CallByName\"><arg name=\"MethodName\" type=\"s\" direction=\"in\"/></method>"
                        "<method name=\"ValidateAndCheck\"/>"
                        "<method name=\"PropByName2\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                        "<method name=\"SetPropByName2\"><arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" direction=\"in\"/></method>"
                        "<method name=\"Release\"/>";
// The key number is offered as 16 and as 32 bits for clients of either kind; both forms reach the
// same cursor method.
const char* xmlCursor = "<method name=\"First\"/><method name=\"Last\"/><method name=\"Prev\"/><method name=\"Next\"/><method name=\"Curr\"/>"
                        "<method name=\"Get\"><arg name=\"operation\" type=\"i\" direction=\"in\"/></method>"
                        "<method name=\"KeyNumber\"><arg type=\"n\" direction=\"out\"/></method>"
                        "<method name=\"SetKeyNumber\"><arg type=\"n\" direction=\"in\"/></method>"
                        "<method name=\"KeyNumberInt\"><arg type=\"i\" direction=\"out\"/></method>"
                        "<method name=\"SetKeyNumberInt\"><arg type=\"i\" direction=\"in\"/></method>"
                        "<method name=\"KeyBuffer\"><arg type=\"ay\" direction=\"out\"/></method>"
                        "<method name=\"SetKeyBuffer\"><arg type=\"ay\" direction=\"in\"/></method>"
                        "<method name=\"SetKey\"><arg name=\"segments\" type=\"av\" direction=\"in\"/></method>"
                        "<method name=\"ExtractToKeyBuffer\"/>"
                        "<method name=\"Status\"><arg type=\"n\" direction=\"out\"/></method>"
                        "<method name=\"Owner\"><arg type=\"s\" direction=\"out\"/></method>"
                        "<method name=\"SetOwner\"><arg type=\"s\" direction=\"in\"/></method>"
                        "<method name=\"Insert\"><arg name=\"ncc\" type=\"b\" direction=\"in\"/></method>"
                        "<method name=\"Update\"><arg name=\"ncc\" type=\"b\" direction=\"in\"/></method>"
                        "<method name=\"Remove\"/>"
                        "<method name=\"SetStatusFilter\"><arg name=\"stati\" type=\"av\" direction=\"in\"/></method>"
                        "<method name=\"RecordCount\"><arg type=\"i\" direction=\"out\"/></method>";

// A value as the bus carries it.
QDBusVariant AufDenBus(const QVariant& v)
{
    // D-Bus has no null value, so an empty list of variants stands for it. Speicherwert turns it
    // back when a client sends it.
    if (!v.isValid() || v.isNull())
        return QDBusVariant(QVariant::fromValue(QVariantList()));
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return QDBusVariant(v);
    // The bus knows only an unsigned byte, so signed 8-bit values travel as int and keep their
    // sign.
    case QMetaType::Char:
    case QMetaType::SChar:
        return QDBusVariant(QVariant(v.toInt()));
    // The bus has no single-precision type.
    case QMetaType::Float:
        return QDBusVariant(QVariant(v.toDouble()));
    // Dates go out as ISO text, the form WertVonAussen recognises on the way in, so a value read
    // can be written back.
    case QMetaType::QDate:
        return QDBusVariant(QVariant(v.toDate().toString(Qt::ISODate)));
    case QMetaType::QDateTime:
        return QDBusVariant(QVariant(v.toDateTime().toString(Qt::ISODate)));
    default:
        return QDBusVariant(QVariant(v.toString()));
    }
}

// A plain value of an argument: variants and object paths unpacked, arrays as lists.
QVariant VomBus(const QVariant& a)
{
    // Variants may be nested; the call repeats until a plain value is left.
    if (a.canConvert<QDBusVariant>() && a.typeId() == qMetaTypeId<QDBusVariant>())
        return VomBus(a.value<QDBusVariant>().variant());
    if (a.typeId() == qMetaTypeId<QDBusObjectPath>())
        return a.value<QDBusObjectPath>().path();
    // QtDBus leaves types it does not unpack itself in this form. Arrays are read element by
    // element, since each may again hold a variant or an array.
    if (a.typeId() == qMetaTypeId<QDBusArgument>()) {
        const QDBusArgument arg = a.value<QDBusArgument>();
        if (arg.currentType() == QDBusArgument::ArrayType) {
            QVariantList liste;
            arg.beginArray();
            while (!arg.atEnd())
                liste << VomBus(arg.asVariant());
            arg.endArray();
            return liste;
        }
        return arg.asVariant();
    }
    // Basic types, and lists or byte arrays that QtDBus has already unpacked, pass as they are.
    return a;
}

QByteArray Schluesselbytes(const TKeyBuffer& kb)
{
    // The first byte holds the length and the key follows: the key 0A 0B 0C travels as 03 0A 0B
    // 0C.
    QByteArray b(1, char(kb.len));
    b.append(reinterpret_cast<const char*>(kb.key), kb.len);
    return b;
}

TKeyBuffer SchluesselAusBytes(const QByteArray& b)
{
    TKeyBuffer kb {};
    // The length is read unsigned, as a plain char could make 200 negative. The bytes 03 0A 0B
    // fail because 3 is more than the 2 that follow; surplus bytes after the stated length are
    // ignored.
    if (b.isEmpty() || quint8(b[0]) > b.size() - 1)
        Fehler(QStringLiteral("Der Schlüsselpuffer ist kürzer als seine Längenangabe."));
    kb.len = quint8(b[0]);
    std::memcpy(kb.key, b.constData() + 1, kb.len);
    return kb;
}

class TBus;
// Holds the one published TBus. Objekt is empty while nothing is offered, which callers must test.
// Only the declaration of TBus is known here; the code that uses its members stands below the
// class.
TComBusObjekt<TBus>& glbBus()
{
    static TComBusObjekt<TBus> objekt;
    return objekt;
}

// Passes the closing of a dictionary from the record layer on to the published object. It is an
// object of its own because the operation manager takes its listeners as shared pointers.
class TSchliessen : public IDBOperationNotification {
public:
    void Notification(TDBOp op, TDictionary* dict) override;
};

class TBus : public QDBusVirtualObject {
public:
    explicit TBus(const QDBusConnection& bus)
        : fBus(bus)
    {
        fWaechter.setConnection(fBus);
        fWaechter.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        // A client that ends or crashes cannot release its records; its name leaving the bus does
        // it instead.
        QObject::connect(&fWaechter, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& peer) { Verlassen(peer); });
        fSchliessen = std::make_shared<TSchliessen>();
        GetDBOperationMgr()->AddInterface(fSchliessen, true, THooks::phNormal);
    }
    ~TBus() override
    {
        // Unsubscribing comes first, so a dictionary closing from now on no longer reaches an
        // object that is being taken down.
        GetDBOperationMgr()->RemoveInterface(fSchliessen);
        // The keys are copied because Freigeben removes entries. Records go before the database
        // wrappers, which otherwise would be refused removal and closed by force.
        const QStringList pfade = fRecords.keys();
        for (const QString& p : pfade)
            Freigeben(p);
        TDatabases::Freigeben();
    }

    QDBusConnection fBus;

    // Both are called on the bus's own thread: introspection goes by the name's form alone, calls
    // are worked on the program's thread, where the record layer lives, and answered from there.
    QString introspect(const QString& path) const override
    {
        if (path == BusPfad)
            return Introspektion(ifDatabases, xmlDatabases);
        // Drops the base path and its slash, leaving for example "d1f" for a database, "r1f" for a
        // record or "r1f/Cursor".
        const QString name = path.mid(BusPfad.size() + 1);
        if (name.startsWith(QLatin1Char('d')))
            return Introspektion(ifDatabase, xmlDatabase);
        // Must come before the plain record test, since a cursor's name begins with the same
        // letter.
        if (name.startsWith(QLatin1Char('r')) && name.endsWith(cursorTeil))
            return Introspektion(ifCursor, xmlCursor);
        if (name.startsWith(QLatin1Char('r')))
            return Introspektion(ifRecord, xmlRecord) + QStringLiteral("<node name=\"Cursor\"/>");
        return QString();
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override
    {
        // Returning false leaves the message to QtDBus, which answers introspection requests by
        // calling introspect.
        if (m.type() != QDBusMessage::MethodCallMessage || m.interface() == ifIntrospectable)
            return false;
        // In the queued case the message and connection are captured by value, because the work
        // runs after this method has returned.
        if (QThread::currentThread() == thread())
            Beantworten(m, connection);
        else
            QMetaObject::invokeMethod(this, [this, m, connection] { Beantworten(m, connection); }, Qt::QueuedConnection);
        // Tells QtDBus that the message is taken; the answer follows later from Beantworten.
        return true;
    }

    void Beantworten(const QDBusMessage& m, const QDBusConnection& connection)
    {
        QDBusMessage antwort;
        // An exception must not escape into the event loop, and the client waits for an answer.
        // Each of the two kinds caught is logged and sent back as an error reply with its text.
        try {
            antwort = m.createReply(Ausfuehren(m));
        } catch (const Exception& e) {
            LogException(&e);
            antwort = m.createErrorReply(BusFehler, e.Message());
        } catch (const std::exception& e) {
            LogException(&e);
            antwort = m.createErrorReply(BusFehler, QString::fromLocal8Bit(e.what()));
        }
        connection.send(antwort);
    }

    void DatenbankSchliesst(TDictionary* dict)
    {
        // Vorhanden instead of LookUp, so that a dictionary on its way out does not get a new
        // wrapper.
        TDatabase* db = TDatabases::Instanz().Vorhanden(dict);
        if (!db)
            return;
        // The table holds bare pointers, so the paths must go before Schliessen can delete the
        // wrapper. Record paths stay: their objects are detached and answer that the database is
        // closed.
        for (auto it = fDatenbanken.begin(); it != fDatenbanken.end();)
            it = it.value() == db ? fDatenbanken.erase(it) : std::next(it);
        TDatabases::Instanz().Schliessen(dict);
    }

private:
    struct THandle {
        // Kept alive by the references counted in anzahl.
        TComRecord* rec = nullptr;
        // The bus name of the client that received the path; other names are turned away.
        QString peer;
        // How many references Freigeben has to give back. It is zero in a default handle, which
        // therefore releases nothing.
        int anzahl = 0;
    };

    QString NeuerPfad(const char* art) const
    {
        for (;;) {
            // The first letter tells introspect what kind of object it is, the rest is a random
            // 64-bit number in hex: 255 would give "rff" for a record. The loop draws again if the
            // path is already in use.
            const QString p = BusPfad + QLatin1Char('/') + QLatin1String(art)
                              + QString::number(QRandomGenerator::system()->generate64(), 16);
            if (!fDatenbanken.contains(p) && !fRecords.contains(p))
                return p;
        }
    }

    QDBusObjectPath Datenbankpfad(TDatabase* db)
    {
        // A database has one path that all clients share, found again by its pointer. No reference
        // is taken, as the database list already holds the wrapper.
        for (auto it = fDatenbanken.cbegin(); it != fDatenbanken.cend(); ++it)
            if (it.value() == db)
                return QDBusObjectPath(it.key());
        const QString p = NeuerPfad("d");
        fDatenbanken.insert(p, db);
        return QDBusObjectPath(p);
    }

    // A record object the caller now holds (its reference goes with the handle).
    QDBusObjectPath Recordpfad(TComRecord* cr, const QString& peer)
    {
        // The root path stands for "no object"; Setzen accepts it in the same sense.
        if (!cr)
            return QDBusObjectPath(QStringLiteral("/"));
        const QString p = NeuerPfad("r");
        // The handle takes over the reference the caller holds, so there is no AddRef. Adding one
        // would keep the record alive for good.
        fRecords.insert(p, THandle {cr, peer, 1});
        // A client is watched once, however many records it holds.
        if (!fPeers.contains(peer)) {
            fPeers.insert(peer);
            fWaechter.addWatchedService(peer);
        }
        return QDBusObjectPath(p);
    }

    void Freigeben(const QString& pfad)
    {
        // Taken out of the table before the release, so no entry points to a freed object. An
        // unknown path gives an empty handle and the loop does not run.
        const THandle h = fRecords.take(pfad);
        for (int i = 0; i < h.anzahl; ++i)
            h.rec->Release();
    }

    void Verlassen(const QString& peer)
    {
        // Works on a copy of the keys, since entries vanish during the loop.
        const QStringList pfade = fRecords.keys();
        for (const QString& p : pfade)
            if (fRecords.value(p).peer == peer)
                Freigeben(p);
        fPeers.remove(peer);
        fWaechter.removeWatchedService(peer);
    }

    TComRecord* RecordVon(const QString& pfad, const QString& peer) const
    {
        const auto it = fRecords.constFind(pfad);
        // Another caller's objects do not exist for this one.
        if (it == fRecords.cend() || it->peer != peer)
            Fehler(QStringLiteral("Das Objekt \"%1\" existiert nicht.").arg(pfad));
        return it->rec;
    }

    static QVariant Arg(const QDBusMessage& m, int i)
    {
        // A missing argument is reported with the method's name, before anything is unpacked.
        const QVariantList a = m.arguments();
        if (i >= a.size())
            Fehler(QStringLiteral("%1: zu wenige Argumente.").arg(m.member()));
        return VomBus(a[i]);
    }
    static QString Text(const QDBusMessage& m, int i) { return Arg(m, i).toString(); }
    // A value to store: Null (an empty array) becomes the empty value.
    static QVariant Speicherwert(const QVariant& v)
    {
        // The reverse of what AufDenBus does with Null. ISO texts become dates here; the setters
        // convert once more, which leaves a date unchanged.
        return v.typeId() == QMetaType::QVariantList && v.toList().isEmpty() ? QVariant() : WertVonAussen(v);
    }
    static int Zahl(const QDBusMessage& m, int i)
    {
        // Anything QVariant can turn into an int is accepted, so the text "12" works too. The
        // error counts arguments from one.
        bool ok = false;
        const int n = Arg(m, i).toInt(&ok);
        if (!ok)
            Fehler(QStringLiteral("%1: Argument %2 ist keine Zahl.").arg(m.member()).arg(i + 1));
        return n;
    }
    static QVariantList Liste(const QDBusMessage& m, int i)
    {
        const QVariant v = Arg(m, i);
        // Applies after unpacking, so a single value is refused rather than treated as a list of
        // one.
        if (v.typeId() != QMetaType::QVariantList)
            Fehler(QStringLiteral("%1: Argument %2 ist keine Liste.").arg(m.member()).arg(i + 1));
        return v.toList();
    }
    [[noreturn]] static void Unbekannt(const QDBusMessage& m)
    {
        Fehler(QStringLiteral("Methode \"%1\" existiert für \"%2\" nicht.").arg(m.member(), m.path()));
    }

    QVariantList Ausfuehren(const QDBusMessage& m)
    {
        const QString p = m.path();
        const QString f = m.member();
        // Fixed path first, then databases, then cursors, and everything else as a record, where
        // an unknown path raises. The interface name plays no part here; only Record looks at it.
        if (p == BusPfad)
            return Databases(m, f);
        if (const auto it = fDatenbanken.constFind(p); it != fDatenbanken.cend())
            return Database(m, f, it.value());
        // The cursor is fetched through its record at each call, so ownership, existence and read
        // access are tested every time. Removing "/Cursor" cuts seven characters.
        if (p.endsWith(cursorTeil) && fRecords.contains(p.chopped(cursorTeil.size())))
            return Cursor(m, f, RecordVon(p.chopped(cursorTeil.size()), m.service())->Cursor());
        return Record(m, f, p, RecordVon(p, m.service()));
    }

    QVariantList Databases(const QDBusMessage& m, const QString& f)
    {
        // No session check is needed here, since Count, GetDB and GetDBName each make their own.
        TDatabases& dbs = TDatabases::Instanz();
        if (f == QLatin1String("Count"))
            return {dbs.Count()};
        if (f == QLatin1String("GetDB"))
            return {QVariant::fromValue(Datenbankpfad(dbs.GetDB(Zahl(m, 0))))};
        if (f == QLatin1String("GetDBName"))
            return {QVariant::fromValue(Datenbankpfad(dbs.GetDBName(Text(m, 0))))};
        Unbekannt(m);
    }

    QVariantList Database(const QDBusMessage& m, const QString& f, TDatabase* db)
    {
        // Required at this point because name and Location do not check the session themselves.
        SitzungPruefen();
        if (f == QLatin1String("name"))
            return {db->name()};
        if (f == QLatin1String("Location"))
            return {db->Location()};
        // The reference that CreateRecord gives its caller passes straight into the new handle.
        if (f == QLatin1String("CreateRecord"))
            return {QVariant::fromValue(Recordpfad(db->CreateRecord(Text(m, 0)), m.service()))};
        if (f == QLatin1String("CreateRecFromClass"))
            return {QVariant::fromValue(Recordpfad(db->CreateRecFromClass(Text(m, 0)), m.service()))};
        if (f == QLatin1String("Check")) {
            db->Check(Zahl(m, 0));
            return {};
        }
        Unbekannt(m);
    }

    QVariantList Wert(TComRecord::TWert w, const QString& peer)
    {
        // Each reading of a relation produces a new record object with a new path, and each must
        // be released by itself. The path is wrapped in a variant because the method is declared
        // to return one.
        if (w.record)
            return {QVariant::fromValue(QDBusVariant(QVariant::fromValue(Recordpfad(w.record, peer))))};
        return {QVariant::fromValue(AufDenBus(w.wert))};
    }

    void Setzen(const QDBusMessage& m, TComRecord* cr, const QString& name, int argIndex)
    {
        // Reads the raw arguments, since Arg would turn an object path into a plain string and a
        // record could no longer be told from a text.
        const QVariantList a = m.arguments();
        if (argIndex >= a.size())
            Fehler(QStringLiteral("%1: zu wenige Argumente.").arg(m.member()));
        QVariant roh = a[argIndex];
        if (roh.typeId() == qMetaTypeId<QDBusVariant>())
            roh = roh.value<QDBusVariant>().variant();
        // A record travels by its object path; "/" or Null clears the reference.
        if (roh.typeId() == qMetaTypeId<QDBusObjectPath>()) {
            const QString pfad = roh.value<QDBusObjectPath>().path();
            // The record to be assigned must belong to the same client, or RecordVon raises as for
            // an unknown path.
            cr->SetPropValue(name, {}, pfad == QLatin1String("/") ? nullptr : RecordVon(pfad, m.service()));
            return;
        }
        cr->SetPropValue(name, Speicherwert(VomBus(roh)), nullptr);
    }

    QVariantList Record(const QDBusMessage& m, const QString& f, const QString& p, TComRecord* cr)
    {
        // Used both to register records handed out below and, through the message, to look up
        // those handed in.
        const QString peer = m.service();
        // In the standard property calls argument 0 is the interface and 1 the name, so Set finds
        // its value at 2. SetPropByName has no interface argument and uses 0 and 1. GetAll is
        // answered as unknown.
        if (m.interface() == ifProperties) {
            // Late binding: any published property of the record's class by its name.
            if (f == QLatin1String("Get"))
                return Wert(cr->PropValue(Text(m, 1)), peer);
            if (f == QLatin1String("Set")) {
                Setzen(m, cr, Text(m, 1), 2);
                return {};
            }
            Unbekannt(m);
        }
        if (f == QLatin1String("FieldValue") || f == QLatin1String("FieldByName"))
            return {QVariant::fromValue(AufDenBus(cr->FieldValue(Text(m, 0))))};
        if (f == QLatin1String("SetFieldByName")) {
            cr->SetFieldValue(Text(m, 0), Speicherwert(Arg(m, 1)));
            return {};
        }
        if (f == QLatin1String("PropValue") || f == QLatin1String("PropByName"))
            return Wert(cr->PropValue(Text(m, 0)), peer);
        // The flag asks for amounts as raw ten-thousandths.
        if (f == QLatin1String("PropByName2"))
            return Wert(cr->PropValue(Text(m, 0), true), peer);
        if (f == QLatin1String("SetPropByName") || f == QLatin1String("SetPropByName2")) {
            Setzen(m, cr, Text(m, 0), 1);
            return {};
        }
        if (f == QLatin1String("Cursor")) {
            // Called although the result is not used: it creates the cursor and raises now if the
            // record is gone or not readable. The path returned is valid only as long as the
            // record's own.
            cr->Cursor();
            return {QVariant::fromValue(QDBusObjectPath(p + cursorTeil))};
        }
        if (f == QLatin1String("ExtractToKeyBuffer"))
            return {Schluesselbytes(cr->ExtractToKeyBuffer(int8_t(Zahl(m, 0))))};
        // Gives back the same path without a further reference, so one Release still ends it.
        if (f == QLatin1String("Obj"))
            return {QVariant::fromValue(QDBusObjectPath(p))};
        if (f == QLatin1String("IdText"))
            return {cr->IdText()};
        if (f == QLatin1String("CallByName")) {
            cr->CallByName(Text(m, 0));
            return {};
        }
        if (f == QLatin1String("ValidateAndCheck")) {
            cr->ValidateAndCheck();
            return {};
        }
        if (f == QLatin1String("Release")) {
            // The record object may be deleted here, so cr must not be touched afterwards.
            // Children still held by the client keep it alive through their parent reference.
            Freigeben(p);
            return {};
        }
        Unbekannt(m);
    }

    QVariantList Cursor(const QDBusMessage& m, const QString& f, TComCursor* c)
    {
        // Branches without a result leave the chain for the empty answer at its end. A missing
        // argument of Insert or Update counts as false, and the key number is widened to 16 bits
        // because the bus has no signed byte.
        if (f == QLatin1String("First"))
            c->First();
        else if (f == QLatin1String("Last"))
            c->Last();
        else if (f == QLatin1String("Prev"))
            c->Prev();
        else if (f == QLatin1String("Next"))
            c->Next();
        else if (f == QLatin1String("Curr"))
            c->Curr();
        else if (f == QLatin1String("Get"))
            c->Get(int16_t(Zahl(m, 0)));
        else if (f == QLatin1String("KeyNumber"))
            return {QVariant::fromValue(qint16(c->KeyNumber()))};
        else if (f == QLatin1String("KeyNumberInt"))
            return {qint32(c->KeyNumber())};
        else if (f == QLatin1String("SetKeyNumber") || f == QLatin1String("SetKeyNumberInt"))
            c->SetKeyNumber(Zahl(m, 0));
        else if (f == QLatin1String("KeyBuffer"))
            return {Schluesselbytes(c->KeyBuffer())};
        else if (f == QLatin1String("SetKeyBuffer"))
            c->SetKeyBuffer(SchluesselAusBytes(Arg(m, 0).toByteArray()));
        else if (f == QLatin1String("SetKey"))
            c->SetKey(Liste(m, 0));
        else if (f == QLatin1String("ExtractToKeyBuffer"))
            c->ExtractToKeyBuffer();
        else if (f == QLatin1String("Status"))
            return {QVariant::fromValue(qint16(c->Status()))};
        else if (f == QLatin1String("Owner"))
            return {c->Owner()};
        else if (f == QLatin1String("SetOwner"))
            c->SetOwner(Text(m, 0));
        else if (f == QLatin1String("Insert"))
            c->Insert(!m.arguments().isEmpty() && Arg(m, 0).toBool());
        else if (f == QLatin1String("Update"))
            c->Update(!m.arguments().isEmpty() && Arg(m, 0).toBool());
        else if (f == QLatin1String("Remove"))
            c->Remove();
        else if (f == QLatin1String("SetStatusFilter"))
            c->SetStatusFilter(Liste(m, 0));
        else if (f == QLatin1String("RecordCount"))
            return {c->RecordCount()};
        else
            Unbekannt(m);
        return {};
    }

    // Path to database wrapper, without a reference; entries must be removed before a wrapper is
    // deleted.
    QHash<QString, TDatabase*> fDatenbanken;
    // Path to record handle; each entry owns the references it counts.
    QHash<QString, THandle> fRecords;
    // The clients already watched, so that none is added to the watcher twice.
    QSet<QString> fPeers;
    QDBusServiceWatcher fWaechter;
    std::shared_ptr<TSchliessen> fSchliessen;
};

void TSchliessen::Notification(TDBOp op, TDictionary* dict)
{
    // A dictionary says it closes only from its destructor: the records must go before its tables.
    if ((op == doBeforeClose || op == doClose) && glbBus().Objekt())
        glbBus().Objekt()->DatenbankSchliesst(dict);
}

} // namespace

bool Anbieten(const QDBusConnection& bus)
{
    // An earlier offer is withdrawn first, with all its paths, even if the new bus then turns out
    // not to be connected.
    Zuruecknehmen();
    if (!bus.isConnected())
        return false;
    // SubPath makes the one object answer for every path below the base, so records need no
    // registration of their own on the bus.
    return glbBus().Anbieten(std::make_unique<TBus>(bus), BusPfad, QDBusConnection::SubPath);
}

// Gives false when the process has no session bus to connect to.
bool AufSitzungsbusAnbieten() { return Anbieten(QDBusConnection::sessionBus()); }

void Zuruecknehmen() { glbBus().Zuruecknehmen(); }

} // namespace ComDatenbanken
