#pragma once
// The fixed-asset record kinds of the configured exchange. An asset line (with its category,
// asset and cost lines as sub-lines) and the partial write-downs, subsidies and hidden reserves
// of an existing asset are never stored by the engine: they go to the asset manager, which
// validates them, computes the depreciation and writes the asset whole in one transaction. The
// client's fixed-asset settings and the two group trees come in as records of their own.

#include "app/exchange/engine/ImpExpConfigured.h"

#include "base/utils/Rtl.h"

#include <vector>

class TAfaManager;
class TAfaAnlagegutKategMgr;
class TAnlagegut;
class TAnlagegutKateg;
class TAnlagegutBeweg;

// Registers the fixed-asset record kinds under their friendly names (done by the program's start).
void RegistriereAfaImpExporter();

// While one lives, the configured imports make the asset tables' records of the data model's
// classes, which the asset manager takes (the transfer files keep the plain rows); to be made
// before the configuration is loaded.
class TAfaTabellenKlassen {
public:
    TAfaTabellenKlassen();
    ~TAfaTabellenKlassen();
    TAfaTabellenKlassen(const TAfaTabellenKlassen&) = delete;
    TAfaTabellenKlassen& operator=(const TAfaTabellenKlassen&) = delete;

private:
    std::vector<std::pair<QString, const TRecordClassInfo*>> fVorher;
};

// The next provisional code an asset transferred by an import gets (counting down from 999999);
// codes above 990000 are provisional until NummeriereAnlagenNeu. Each run starts afresh.
int32_t& VorlaeufigerAnlagenCode();
constexpr int32_t ErsterVorlaeufigerAnlagenCode = 999999;
constexpr int32_t HoechsterRegulaererAnlagenCode = 990000;

// One asset with its category and its values at the start of the register.
class TConfMKImpexpAfaBew : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Bewegung"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    void WriteRecord() override;
    bool ReuseForNextRecord() override { return false; }

private:
    void AnlageUebernehmen(TAfaManager& x, bool vorhanden, TAnlagegut& a, TAnlagegutKateg& k, TAnlagegutBeweg& m);
    TDateTime fAbgangsdatum;
    QString fUmbuchenVon;
    bool fTotalabgang = false;
};

// The category sub-line, the asset below it and a cost line of an asset line: records made from
// the line for the asset line to hand on, never searched or stored.
class TConfMKImpexpAfaKateg : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Kategorie"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    bool ReuseForNextRecord() override { return false; }
};
class TConfMKImpexpAnlagegut : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("Afa-Anlagegut"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    bool ReuseForNextRecord() override { return false; }
};
class TConfMKImpexpAnlagegutKst : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("AFA_AnlagegutKst"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    bool ReuseForNextRecord() override { return false; }
};

// A partial write-down, subsidy or hidden reserve added to an existing asset, named by its G/L
// account and code ("n-m" names additional investment m of asset n for a subsidy).
class TConfMKImpexpAfaUnterdaten : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    void WriteRecord() override;
    bool ReuseForNextRecord() override { return false; }

protected:
    // Adds the record to the category (or asset) of P and brings it into the start values.
    virtual void Hinzufuegen(TAfaManager& p, TRecord& r) = 0;
    QString fAnlagegutCode;
    QString fAnlagegutSachkonto;
};
class TConfMKImpexpTeilwertabgang : public TConfMKImpexpAfaUnterdaten {
public:
    using TConfMKImpexpAfaUnterdaten::TConfMKImpexpAfaUnterdaten;
    static QString GetFriendlyName() { return QStringLiteral("AFA_Teilwertabgang"); }
    static const TImpExporterClassInfo* StaticClass();

protected:
    void Hinzufuegen(TAfaManager& p, TRecord& r) override;
};
class TConfMKImpexpSubvention : public TConfMKImpexpAfaUnterdaten {
public:
    using TConfMKImpexpAfaUnterdaten::TConfMKImpexpAfaUnterdaten;
    static QString GetFriendlyName() { return QStringLiteral("AFA_Subvention"); }
    static const TImpExporterClassInfo* StaticClass();

protected:
    void Hinzufuegen(TAfaManager& p, TRecord& r) override;
};
class TConfMKImpexpStilleRueck : public TConfMKImpexpAfaUnterdaten {
public:
    using TConfMKImpexpAfaUnterdaten::TConfMKImpexpAfaUnterdaten;
    static QString GetFriendlyName() { return QStringLiteral("AFA_StilleRueck"); }
    static const TImpExporterClassInfo* StaticClass();

protected:
    void Hinzufuegen(TAfaManager& p, TRecord& r) override;
};

// The client's fixed-asset settings: start of the calculation, balance-sheet closing date, tax
// benefit and cost accounting, read and written through special fields.
class TConfMKImpexpAnlagegutFirma : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    static QString GetFriendlyName() { return QStringLiteral("AFA_Firma"); }
    static const TImpExporterClassInfo* StaticClass();
    TImpExpObject CreateRecord() override;
    bool DoSpecialExportFeature(int fieldNo) override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    bool ReuseForNextRecord() override { return false; }
};

// Asset groups (tree 1) and fire compartments (tree 2): every group of a line hangs below the
// tree's top group, which the first line creates.
class TConfMKImpexpAnlagegutGruppe : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;

protected:
    virtual int Kategorie() const = 0;
};
class TConfMKImpexpAnlagegutGruppe1 : public TConfMKImpexpAnlagegutGruppe {
public:
    using TConfMKImpexpAnlagegutGruppe::TConfMKImpexpAnlagegutGruppe;
    static QString GetFriendlyName() { return QStringLiteral("AFA_Gruppe1"); }
    static const TImpExporterClassInfo* StaticClass();

protected:
    int Kategorie() const override { return 1; }
};
class TConfMKImpexpAnlagegutGruppe2 : public TConfMKImpexpAnlagegutGruppe {
public:
    using TConfMKImpexpAnlagegutGruppe::TConfMKImpexpAnlagegutGruppe;
    static QString GetFriendlyName() { return QStringLiteral("AFA_Gruppe2"); }
    static const TImpExporterClassInfo* StaticClass();

protected:
    int Kategorie() const override { return 2; }
};
