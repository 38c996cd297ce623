#pragma once
// Display formats: a value owns at most one, and its text passes through the format's DoFormat.
// Number patterns for ordinal and floating-point values, date-time patterns for dates and
// times, edit masks for texts, and a list of display names for enumerations.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TValue;

class TFormat {
public:
    virtual ~TFormat();
    virtual QString GetFormatString() const = 0;
    virtual void SetFormatString(const QString& text) = 0;
    // Rewrites text for the value; false when it left the text alone.
    virtual bool DoFormat(TValue* value, QString& text) = 0;
};

class TFormatByString : public TFormat {
public:
    QString GetFormatString() const override { return fFormatString; }
    void SetFormatString(const QString& text) override { fFormatString = text; }

protected:
    // The format string is blank after trimming trailing whitespace.
    bool IsBlank() const;
    QString fFormatString;
};

class TFormatOrd : public TFormatByString {
public:
    static std::unique_ptr<TFormat> Create(const QString& formatString);
    bool DoFormat(TValue* value, QString& text) override;
};

class TFormatFloat : public TFormatByString {
public:
    static std::unique_ptr<TFormat> Create(const QString& formatString);
    bool DoFormat(TValue* value, QString& text) override;
};

class TFormatDateTime : public TFormatByString {
public:
    static std::unique_ptr<TFormat> Create(const QString& formatString);
    bool DoFormat(TValue* value, QString& text) override;
};

class TFormatString : public TFormatByString {
public:
    static std::unique_ptr<TFormat> Create(const QString& formatString);
    bool DoFormat(TValue* value, QString& text) override;
};

class TFormatEnum : public TFormat {
public:
    static std::unique_ptr<TFormat> Create(const QString& formatString);
    QString GetFormatString() const override;
    void SetFormatString(const QString& text) override;
    bool DoFormat(TValue* value, QString& text) override;
    // Stores the index of the first name equal to text (exact); false when there is none.
    bool DoEncode(TValue* value, const QString& text);
    QString GetEnumNames(int index) const;
    void SetEnumNames(int index, const QString& name);
    int GetEnumIndexByName(const QString& name) const { return int(fEnumNames.indexOf(name)); }
    int Count() const { return int(fEnumNames.size()); }

private:
    QStringList fEnumNames;
};
