#pragma once
// The spreadsheet writer that the record export uses instead of a text file when the main
// program has installed one.

#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <memory>

class IXLSExport {
public:
    virtual ~IXLSExport() = default;
    virtual void WriteToStream(QIODevice& stream) = 0;
    // row and col count from 1; only date and time cells carry a format text.
    virtual void AddCell(int32_t row, int32_t col, const QVariant& value, const QString& format) = 0;
};

class IXLSExportFactory {
public:
    virtual ~IXLSExportFactory() = default;
    virtual std::unique_ptr<IXLSExport> CreateXlsExport() = 0;
};

// Installs the process-wide factory (replacing and freeing an earlier one); none removes it.
void registerXLSExportFactory(std::shared_ptr<IXLSExportFactory> factory);
IXLSExportFactory* glbXLSExportFactory();
