#pragma once
// One entry of a zip file, read whole (empty when the file or the entry is missing).

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>

#include <zip.h>

inline QByteArray zipEintrag(const QString& zipDatei, const char* name)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(zipDatei).constData(), ZIP_RDONLY, &err);
    if (!za)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(za, name, 0, &st) == 0)
        if (zip_file_t* f = zip_fopen(za, name, 0)) {
            out.resize(qsizetype(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    zip_close(za);
    return out;
}
