#pragma once
// The data medium for a tax audit: one dated folder with the description "INDEX.XML", the
// description's DTD and one text file per table. The configuration names the tables, where
// their rows come from (a stored export definition or a list print written as tab-separated
// text) and the data types and keys of their columns; every step is reported as an info line.

#include "base/utils/Rtl.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QXmlStreamWriter;
class TBaseExport;
class TExportMgr;
class TGDPdUExport;
class TGDPdUExportConfig;

QK_DECLARE_EXCEPTION(EGDPdUExport, Exception);

// The file name of the description's DTD, in the installation folder and on the medium.
inline constexpr const char kGDPdUDtd[] = "gdpdu-01-08-2002.dtd";

// A file the installation delivers: the installation folder's copy, else the one beside the
// program; the installation folder's path when neither exists.
QString InstallationsDatei(const QString& name);

using TGDPdUExportOnInfo = std::function<void(const QString& info)>;
using TDefaultExportOnUpdateFilter = std::function<void(TExportMgr& mgr)>;

// A foreign key: columns of the referencing table and the table they refer to.
struct TGDPdUExportRefItem {
    QString FeldNamen;
    QString RefTableName;
};

// The description of one table as the XML writer needs it: its columns in file order.
struct TGDPdUSpalte {
    QString Name;
    enum TTyp { stText, stDatum, stZahl } Typ = stText;
    int Nachkommastellen = 0;     // stZahl
    QString Datumsformat;         // stDatum
};

class TGDPdUExportConfigItem {
public:
    explicit TGDPdUExportConfigItem(TGDPdUExportConfig* config) : FConfig(config) { }
    virtual ~TGDPdUExportConfigItem() = default;

    bool Aktiv = true;
    QString TabellenName;
    QString PrimaryKey_FeldNamen;
    QString TextFelder;
    QString BetragFelder;
    QString IntegerFelder;
    QString DatumsFelder;
    std::vector<TGDPdUExportRefItem> Referenzen;
    TGDPdUExportConfig* Config() const { return FConfig; }
    TGDPdUExport& Export() const;
    // The table's data file while the table is exported.
    QString ZielDatei;

    // Writes the table's rows and, when it forms a table of its own, its Table element.
    virtual void AddToMedia(QXmlStreamWriter& media) = 0;

    // Membership in a comma-separated list: exact and case-sensitive.
    static bool IstInListe(const QString& liste, const QString& name);
    // The data type of a column named in the lists; false when no list names it.
    bool SpalteAusListen(const QString& name, TGDPdUSpalte& spalte) const;

protected:
    void Info(const QString& text) const;
    // The ForeignKey elements of the references.
    void AddReferenzen(QXmlStreamWriter& w) const;
    // The columns (keys first, each group in column order) and foreign keys of a VariableLength.
    void SchreibeSpalten(QXmlStreamWriter& w, const std::vector<TGDPdUSpalte>& spalten) const;
    void SchreibeValidity(QXmlStreamWriter& w) const;

    TGDPdUExportConfig* FConfig;
};

// Rows from a stored text export definition of the client table Export.
class TGDPdUExportConfigItem_DefaultExport : public TGDPdUExportConfigItem {
public:
    using TGDPdUExportConfigItem::TGDPdUExportConfigItem;
    int32_t Export_Code = 0;
    TDefaultExportOnUpdateFilter OnUpdateFilter;

    void AddToMedia(QXmlStreamWriter& media) override;
    // Called with the run's manager after the definition's saved filters are loaded.
    virtual void UpdateFilter(TExportMgr& mgr);

protected:
    virtual bool EigeneTabelle() const { return true; }
    virtual void ExportDatei(TBaseExport& definition, const QString& datei);
    void FillTable(QXmlStreamWriter& w, TBaseExport& definition, const QString& url);
};

// Rows appended to the data file of a table that stands earlier in the configuration.
class TGDPdUExportConfigItem_DefaultExport_AddToFile : public TGDPdUExportConfigItem_DefaultExport {
public:
    using TGDPdUExportConfigItem_DefaultExport::TGDPdUExportConfigItem_DefaultExport;
    QString AddToTabellenName;

    void AddToMedia(QXmlStreamWriter& media) override;

protected:
    bool EigeneTabelle() const override { return false; }
    void ExportDatei(TBaseExport& definition, const QString& datei) override;
};

// Rows from a list print written as tab-separated text; VorDruck and NachDruck set and clear
// the list's print options around the print.
class TGDPdUExportConfigItem_PrintExport : public TGDPdUExportConfigItem {
public:
    using TGDPdUExportConfigItem::TGDPdUExportConfigItem;
    uint16_t ListenID = 0;
    int32_t Report_Code = 0;

    void AddToMedia(QXmlStreamWriter& media) override;
    virtual void VorDruck() { }
    virtual void NachDruck() { }
    // The table described from the header line of a tab-separated data file.
    void FillTableAusDatei(QXmlStreamWriter& w, const QString& datei);
};

class TGDPdUExportConfig {
public:
    explicit TGDPdUExportConfig(TGDPdUExport* e) : FExport(e) { }
    TGDPdUExport* Export() const { return FExport; }
    std::vector<std::unique_ptr<TGDPdUExportConfigItem>>& Tabellen() { return FTabellen; }
    // The first item of exactly that name, or none.
    TGDPdUExportConfigItem* GetItemByTabellenName(const QString& name) const;
    template <class T>
    T* Add()
    {
        FTabellen.push_back(std::make_unique<T>(this));
        return static_cast<T*>(FTabellen.back().get());
    }

private:
    TGDPdUExport* FExport;
    std::vector<std::unique_ptr<TGDPdUExportConfigItem>> FTabellen;
};

class TGDPdUExport {
public:
    TGDPdUExport();
    ~TGDPdUExport();

    TGDPdUExportConfig& Konfiguration() { return FKonfiguration; }
    QString ZielOrdner() const { return FZielOrdner; }
    void SetZielOrdner(const QString& ordner);
    QDate Datum_Von, Datum_Bis;
    TGDPdUExportOnInfo OnInfo;
    // The day the medium is dated; today unless set.
    QDate Heute;

    // The dated target folder with a trailing separator.
    QString GetZielordnerEff() const;
    // Runs the export; answers the full path of INDEX.XML. A table that fails, a missing
    // definition or a missing DTD raises, and no INDEX.XML is written then.
    QString Start();
    void DoInfo(const QString& info) const;

    // INDEX.XML from the saved document: the document type after the XML declaration and
    // every tab as a character reference.
    static QByteArray IndexMitDoctype(const QByteArray& gespeichert);

private:
    TGDPdUExportConfig FKonfiguration {this};
    QString FZielOrdner;
};
