#pragma once
// The hand-over message between two starts of the archive browser: URL, bring to front, status
// query and the maximised state, as one comma text.

#include <QtCore/QString>
#include <QtCore/QStringList>

struct TBelvuMsg {
    QString URL;
    bool BringToFront = true;
    bool CheckIsLoading = false;
    int NewMaximized = 0;

    QString ToText() const;
    // Reads URL, BringToFront (non-zero) and CheckIsLoading (1) from the first three fields.
    static TBelvuMsg FromText(const QString& text);
};

// Comma text: fields separated by ","; a field holding a blank, a control character, a comma or
// a double quote is quoted with inner quotes doubled. Reading also splits at blanks outside quotes.
QString BelvuCommaText(const QStringList& fields);
QStringList BelvuCommaFields(const QString& text);
