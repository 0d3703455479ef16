// UTF-16 strings.
#pragma once

#include "zorvane/zor_object.h"

class CZorBaseDataType : public CZorObject
{
};

class CZorString : public CZorBaseDataType
{
};

class CWString : public CZorString
{
    ZOR_DECLARE_RUNTIME_CLASS (CWString)
public:
    CWString ();
    CWString (const wchar_t* szText);
    CWString (const wchar_t* szText, INT64 npLength);
    CWString (const CWString& other);
    ~CWString () override;

    CWString& operator= (const CWString& other);
    CWString& operator= (const wchar_t* szText);

    // Never NULL: an empty string gives "".
    const wchar_t* GetText () const { return m_pszText != NULL ? m_pszText : L""; }
    INT64 GetLength () const { return m_npLength; }
    int IsEmptyText () const { return m_npLength == 0; }

    void SetText (const wchar_t* szText, INT64 npLength);
    void Empty ();
    // printf-style with the C runtime's wide conventions: %s takes UTF-16 text.
    CWString& Format (const wchar_t* szFormat, ...);

    void CopyContent (const CWString& other);
    int IsEqualContent (const CWString& other) const;

    // A 4-byte little-endian byte count, then the code units and one zero unit.
    void ReadFromStream (CZorBaseInputStream& stream) override;
    void WriteToStream (CZorBaseOutputStream& stream) override;

protected:
    wchar_t* m_pszText;
    INT64 m_npLength;
    // The text is a literal that this string does not own.
    BOOL m_blConstant;
};

// Wraps a literal without copying it.
class CWConstString : public CWString
{
public:
    explicit CWConstString (const wchar_t* szLiteral);
};
