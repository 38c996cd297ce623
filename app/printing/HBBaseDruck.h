#pragma once
// The print-related pieces of the outside base package the print chain relies on: the XML of a
// manager's pipelines, the receiver of files a batch print wrote, and a line reader of text files.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <functional>
#include <memory>

class TPipelineMgr;

namespace RBtoXML {
// Writes every data pipeline of the manager (from pipeline 1) with all its records and fields as
// XML to the file; false with a reason when the file cannot be written. The file is replaced
// whole or not at all.
bool RBtoXMLProcessPipelineToFile(TPipelineMgr& mgr, const QString& datei, QString& fehler);
} // namespace RBtoXML

namespace TVirtualUIHlp {
// Receives every file a batch print to file produced; without a receiver nothing happens.
void SetPrintFileHook(std::function<void(const QString&)> hook);
void PrintFile(const QString& datei);
} // namespace TVirtualUIHlp

// Reads a text file (Windows-1252, CR LF or LF) line by line.
class TTextReader {
public:
    explicit TTextReader(const QString& datei);
    bool Offen() const { return m_file.isOpen(); }
    // False at the end of the file.
    bool ReadLine(QString& zeile);

private:
    QFile m_file;
};
