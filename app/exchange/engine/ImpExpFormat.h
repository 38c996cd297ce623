#pragma once
// Text formats: the data line of one record kind laid out as one line of a foreign text file
// (delimited or fixed widths, value formats and translations, DOS code page) and back; format
// lists and their files.

#include "app/exchange/engine/ImpExpBase.h"

QK_DECLARE_EXCEPTION(EImpExpFormatError, Exception);

class TImpExportFormatFieldInfo : public TExportable {
public:
    QString FieldName;
    bool StaticField = false;
    QString ValueClassName;
    bool DummyField = false;
    QString FormatString;
    int32_t FeldLaenge = 0;
    // The folder that file names of the converter string resolve against.
    QString BaseDir;

    QString ConverterString() const { return m_converter; }
    void SetConverterString(const QString& s);
    void ReadConverterStrings();
    QString ConvertToInternal(const QString& text) const;
    QString ConvertToExternal(const QString& text) const;
    const QStringList& ConverterPairs() const { return m_pairs; }
    void Assign(const TImpExportFieldInfo& f);
    // Values 1 to 7 of the persisted column line.
    void AddToDataLine(TDataLine& line) const;
    void GetFromDataLine(const TDataLine& line);

private:
    QString m_converter;
    QStringList m_pairs;
};

class TBaseImpExpFormat : public TExportable {
public:
    explicit TBaseImpExpFormat(const QString& impExporterName);

    std::vector<std::unique_ptr<TImpExportFormatFieldInfo>> FormatFieldInfoList;
    TImpExportFieldInfoList FieldList;
    QString ImpExporterName;
    QString FormatName;
    QString FieldDelimiter = QStringLiteral(";");
    bool DoAnsiConvert = false;
    bool FixeFeldlaenge = false;
    bool FixeZeilenlaenge = false;
    bool ColumnNames = false;
    QString BaseDir;

    QString FieldDelimiterEx() const { return FieldDelimiter == QLatin1String("\t") ? QStringLiteral("TAB") : FieldDelimiter; }
    void SetFieldDelimiterEx(const QString& v) { FieldDelimiter = v.toUpper() == QLatin1String("TAB") ? QStringLiteral("\t") : v; }
    int32_t GesamtFeldLaenge() const;
    TImpExportFormatFieldInfo* AddColumn(const QString& fieldName);

    void InitFieldList(const QString& impExporterName);
    void SyncAllFieldInfos();
    void ReInitConverter();
    int GetDataLinePos(const QString& fieldName) const;
    // Import of one text line into the data line (its values start as "@E_").
    void SetFormatedString(const QString& value, TDataLine& line);
    // Export; a value the line could not carry whole raises EImpExpFormatError.
    QString GetFormatedString(const TDataLine& line);

private:
    QString NextField(int& pos, const TImpExportFormatFieldInfo& col);
    void AddFieldValue(int index, const QString& text);
    QString m_text;
};

class TImpExporterFormatList : public TExportable {
public:
    ~TImpExporterFormatList() override;
    std::vector<std::unique_ptr<TBaseImpExpFormat>> FormatList;
    void AddFormat(TBaseImpExpFormat* f) { FormatList.emplace_back(f); }
    void RemoveFormat(const QString& formatName);
    void RegisterAll();
    void UnregisterAll();
};

void RegisterFormat(TBaseImpExpFormat* format);
TBaseImpExpFormat* FindImpExpFormat(const QString& impExporterName, const QString& formatName);
// All registered formats' names for an empty name.
QStringList GetImpExpFormatNames(const QString& impExporterName);
void UnregisterImpExpFormat(const QString& impExporterName, const QString& formatName);

// Default file of value translations.
QString& ConverterFileName();

// The import/exporters of format list files.
void RegisterFormatImpExporters();
