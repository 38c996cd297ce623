#pragma once
// A client database for data-model tests: compiled once per test program from the schema
// resources, copied into a fresh folder for each test and opened as the client dictionary, as
// the program opens a client: through the schema cache the template carries.

#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QFile>

#include <memory>
#include <stdexcept>

namespace qktest {

class MandantTestDb {
public:
    // Opens a copy of the compiled client database in a folder of its own as dbMandant.
    MandantTestDb() { OeffneKopie(m_tmp.path() + QStringLiteral("/Mandant/")); }
    ~MandantTestDb()
    {
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    MandantTestDb(const MandantTestDb&) = delete;
    MandantTestDb& operator=(const MandantTestDb&) = delete;

    QString folder() const { return m_tmp.path() + QStringLiteral("/Mandant/"); }

    // A copy of the compiled client database in ziel, opened as dbMandant with every layout bound.
    static void OeffneKopie(const QString& ziel)
    {
        Kopiere(ziel);
        Oeffne(ziel);
    }

    // The files of the compiled client database copied into ziel (made when missing).
    static void Kopiere(const QString& ziel)
    {
        const QString vorlage = Vorlage();
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlage).entryList(QDir::Files))
            if (!QFile::copy(QDir(vorlage).filePath(f), QDir(ziel).filePath(f)))
                throw std::runtime_error("cannot copy the client database template");
    }

    // Opens the client database in ordner (a copy of the template, perhaps made by another test
    // process) as dbMandant, for the build the folder records, as the program opens it: a test
    // that gives its copy the program's build gets the schema cache made for that build.
    static void Oeffne(const QString& ordner)
    {
        dbMandant = CreateDictionaryEx(QStringLiteral("Mandant"), ordner, 0, true, true, GetBuildCountInt(ordner));
        for (const TRecordClassInfo* cls : DMandantBaseClasses())
            if (!cls->GetTable())
                throw std::runtime_error("a client table without its layout");
        // The client open's tables with the run-time sort field.
        DMandantCustomKL::InitCustomKL();
    }

    // Inserts an initialised record filled by fill and returns it.
    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Insert(Fill fill)
    {
        auto rec = std::make_unique<Layout>();
        rec->Init();
        fill(*rec);
        rec->GetPB()->Insert();
        if (rec->GetPB()->status() != 0)
            throw std::runtime_error("insert failed");
        return rec;
    }

    // The compiled schema, made once per test program and shared by its shards (the engine is
    // fast, the compiler is not). It clears the dictionaries: call it before any database is opened.
    static QString Vorlage()
    {
        static QString dict;
        if (dict.isEmpty()) {
            qputenv("MKENGINE_SYNC", "0");
            dict = GemeinsameVorlage();
            AbortAnyTransaction();
            Dictionaries()->Clear();
        }
        return dict;
    }

private:
    // The compiled database depends on the schema and on the code that compiles and opens it,
    // which the test programs of a build tree link from the same libraries: keyed by those, the
    // programs of one build share one compile. A program linked before one of them changed holds
    // other code than they do and keys its template by itself.
    struct Baustand {
        QByteArray stand;
        QString besitzer; // the build's program folder, or the program itself
    };
    static Baustand BaustandVon(const QString& exePfad)
    {
        const QFileInfo exeDatei(exePfad);
        const Baustand eigener {QStringLiteral("%1|%2|%3").arg(exePfad).arg(exeDatei.size())
                                    .arg(exeDatei.lastModified().toMSecsSinceEpoch()).toUtf8(), exePfad};
        const QDir bin = exeDatei.dir();
        QFileInfoList teile = QDir(bin.filePath(QStringLiteral("../lib")))
                                  .entryInfoList({QStringLiteral("libqk_*.a"), QStringLiteral("libdm_*.a")},
                                                 QDir::Files, QDir::Name);
        teile += bin.entryInfoList({QStringLiteral("libmkengine.so*")}, QDir::Files, QDir::Name);
        if (teile.isEmpty())
            return eigener;
        Baustand gemeinsam {{}, bin.absolutePath()};
        for (const QFileInfo& t : teile) {
            if (t.lastModified() > exeDatei.lastModified())
                return eigener;
            gemeinsam.stand += QStringLiteral("%1|%2|%3\n").arg(t.fileName()).arg(t.size())
                                   .arg(t.lastModified().toMSecsSinceEpoch()).toUtf8();
        }
        return gemeinsam;
    }

    // The template lives in the temporary folder under a name made of its owner and a hash of the
    // schema and the code that made it, so shards and programs of one build compile it once and a
    // rebuilt library or program or a changed schema never reads a stale one.
    static QString GemeinsameVorlage()
    {
        const QFileInfo exe(QStringLiteral("/proc/self/exe"));
        const Baustand bau = BaustandVon(exe.symLinkTarget());
        QCryptographicHash h(QCryptographicHash::Sha1);
        h.addData(bau.stand);
        const QDir schema(QStringLiteral(QK_SCHEMA_DIR));
        for (const QString& f : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            h.addData(f.toUtf8());
            h.addData(readAll(schema.filePath(f)));
        }
        const QString programm = QString::fromLatin1(
            QCryptographicHash::hash(bau.besitzer.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
        const QString praefix = QStringLiteral("qk-mandant-") + programm + QLatin1Char('-');
        const QDir tmp(VorlagenOrdner());
        const QString ziel = tmp.filePath(praefix + QString::fromLatin1(h.result().toHex().left(16)));
        const QString marke = QStringLiteral("/.vorlage");
        if (QFile::exists(ziel + marke))
            return ziel + QLatin1Char('/') + QString::fromUtf8(readAll(ziel + marke));
        // Shards start together: one compiles, the others wait for its template. Only a dead
        // holder's lock counts as stale; a slow compile is not.
        QLockFile sperre(tmp.filePath(praefix + QStringLiteral("lock")));
        sperre.setStaleLockTime(0);
        sperre.lock();
        if (QFile::exists(ziel + marke))
            return ziel + QLatin1Char('/') + QString::fromUtf8(readAll(ziel + marke));

        // Compiled beside the target and renamed into place whole, so a shard never sees half a
        // template; the loser of a race uses the winner's.
        static std::unique_ptr<TempFolder> ordner = std::make_unique<TempFolder>();
        const QString dict = CompileSchemaFile(schema.filePath(QStringLiteral("Mandant.sql")),
                                               ordner->path() + QStringLiteral("/Mandant"));
        AbortAnyTransaction();
        Dictionaries()->Clear();
        // Opened once cached, the template gets its schema cache: every copy then reads the
        // schema from it instead of walking the catalogue files again.
        delete TDictionary::CreateEx(QStringLiteral("Mandant"), dict, 0, true, true);
        AbortAnyTransaction();
        Dictionaries()->Clear();
        const QString neu = ordner->path() + QStringLiteral("/Vorlage");
        const QString rel = QDir(ordner->path()).relativeFilePath(dict);
        if (!QDir().mkpath(neu)
            || !QDir().rename(ordner->path() + QStringLiteral("/Mandant"), neu + QStringLiteral("/Mandant")))
            return dict;
        writeAll(neu + marke, rel.toUtf8());
        if (!QDir().rename(neu, ziel))
            return QFile::exists(ziel + marke) ? ziel + QLatin1Char('/') + rel : neu + QLatin1Char('/') + rel;
        for (const QString& alt : tmp.entryList({praefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot))
            if (tmp.filePath(alt) != ziel)
                QDir(tmp.filePath(alt)).removeRecursively();
        return ziel + QLatin1Char('/') + rel;
    }

    TempFolder m_tmp;
};

// A client database in folder/mandant/, with the system and program-global databases beside it
// (folder/system/, folder/fibu/) when asked, opened and closed by the test.
class MandantGlobalTestDb {
public:
    void Open(const QString& folder, bool global)
    {
        MandantTestDb::Vorlage();
        if (global) {
            TSettingsStore::SetFolder(folder + QStringLiteral("/settings"));
            InitializeDataModelUnits();
            DSystem::ConvertService = std::make_shared<NoDatabaseConversion>();
            OeffneGlobaleDatenbanken(folder + QStringLiteral("/system/"), folder + QStringLiteral("/fibu/"));
            m_global = true;
        }
        MandantTestDb::OeffneKopie(folder + QStringLiteral("/mandant/"));
    }
    void Close()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        if (m_global) {
            FinalizeDataModelUnits();
            DSystem::ConvertService.reset();
            m_global = false;
        }
    }
    ~MandantGlobalTestDb() { Close(); }

    template <class Layout, class Fill>
    static std::unique_ptr<Layout> Insert(Fill fill) { return MandantTestDb::Insert<Layout>(fill); }

private:
    bool m_global = false;
};

// The client's own language for the tests of forms and their look-up: the company's language,
// nothing else of the company.
class SprachQuelle : public IMandantInlandQuelle {
public:
    explicit SprachQuelle(QString code)
        : m_code(std::move(code))
    {
    }
    int32_t sprache = 0;
    std::optional<TFirmaDaten> Firma() override { return std::nullopt; }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return TSpracheDaten {sprache, m_code}; }

private:
    QString m_code;
};

} // namespace qktest
