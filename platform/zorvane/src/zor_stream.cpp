/*
 * Implements in-memory byte streams and the front-end classes that read and write through a shared
 * stream body. CZorBaseStream finds its body by a dynamic_cast on m_pRefObject, and a missing or
 * wrong-typed body counts as failure. The first error set on a body sticks, and every later read
 * or write then returns at once. Integers travel as four little-endian bytes.
 */
#include <string.h>
#include <typeinfo>

#include "zorvane/zor_app.h"
#include "zorvane/zor_stream.h"

// A NULL data pointer gives an empty stream, whatever size is passed.
CZMemoryInputStream::CZMemoryInputStream (const void* pData, size_t nSize)
    : m_pData (static_cast<const BYTE*> (pData)), m_nSize (pData != NULL ? nSize : 0), m_nPos (0)
{
}

size_t CZMemoryInputStream::Read (void* pBuffer, size_t nSize)
{
    // Reads clamp to what is left: with 10 bytes at position 8, asking for 5 copies 2.
    size_t nLeft = m_nSize - m_nPos;
    size_t n = nSize < nLeft ? nSize : nLeft;
    if (n > 0)
        memcpy (pBuffer, m_pData + m_nPos, n);
    m_nPos += n;
    return n;
}

CZMemoryOutputStream::CZMemoryOutputStream () : m_pData (NULL), m_nSize (0), m_nCapacity (0)
{
}

CZMemoryOutputStream::~CZMemoryOutputStream ()
{
    g_objZorApp.GetMemManager ()->Free (m_pData);
}

size_t CZMemoryOutputStream::Write (const void* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    if (m_nSize + nSize > m_nCapacity)
    {
        // Capacity starts at 64 and doubles until the write fits. At capacity 64 with 60 bytes
        // used, a 200-byte write needs 260, so capacity goes to 128, 256, then 512.
        size_t nNew = m_nCapacity < 64 ? 64 : m_nCapacity * 2;
        while (nNew < m_nSize + nSize)
            nNew *= 2;
        m_pData = static_cast<BYTE*> (g_objZorApp.GetMemManager ()->Realloc (m_pData, nNew));
        m_nCapacity = nNew;
    }
    memcpy (m_pData + m_nSize, pData, nSize);
    m_nSize += nSize;
    return nSize;
}

CZBaseStream* CZorBaseStream::GetStreamBody () const
{
    CZBaseStream* pBody = dynamic_cast<CZBaseStream*> (m_pRefObject);
    ZorAssert (m_pRefObject == NULL || pBody != NULL,
               "m_pRefObject == NULL || P_IS_INSTANCE_OF (m_pRefObject, CZBaseStream)", "zor_stream", 104);
    return pBody;
}

void CZorBaseStream::SetError (int nError)
{
    CZBaseStream* pBody = GetStreamBody ();
    // Only the first error is kept, and later ones do not overwrite it.
    if (pBody != NULL && pBody->m_nError == 0)
        pBody->m_nError = nError;
}

int IsStreamFailed (const CZorBaseStream& stream)
{
    CZBaseStream* pBody = stream.GetStreamBody ();
    return (pBody == NULL || pBody->m_nError != 0) ? 1 : 0;
}

size_t CZorBaseInputStream::ReadSome (void* pBuffer, size_t nSize)
{
    if (IsStreamFailed (*this))
        return 0;
    CZBaseInputStream* pBody = dynamic_cast<CZBaseInputStream*> (m_pRefObject);
    if (pBody == NULL)
    {
        SetError (1);
        return 0;
    }
    size_t nGot = pBody->Read (pBuffer, nSize);
    // A short read marks the body failed but still returns the count, so the caller can see how
    // much arrived.
    if (nGot < nSize)
        pBody->m_nError = 1;
    return nGot;
}

int CZorBaseInputStream::ReadBytes (void* pBuffer, size_t nSize)
{
    // Success means every byte arrived and the stream had not failed.
    return ReadSome (pBuffer, nSize) == nSize && !IsStreamFailed (*this) ? 1 : 0;
}

int CZorBaseInputStream::ReadInt32 (INT32* pnValue)
{
    // Bytes are little-endian: 01 02 00 00 gives 513.
    BYTE b[4];
    if (!ReadBytes (b, 4))
        return 0;
    *pnValue = static_cast<INT32> (static_cast<UINT32> (b[0]) | (static_cast<UINT32> (b[1]) << 8) |
                                   (static_cast<UINT32> (b[2]) << 16) | (static_cast<UINT32> (b[3]) << 24));
    return 1;
}

int CZorBaseOutputStream::WriteBytes (const void* pData, size_t nSize)
{
    if (IsStreamFailed (*this))
        return 0;
    CZBaseOutputStream* pBody = dynamic_cast<CZBaseOutputStream*> (m_pRefObject);
    if (pBody == NULL)
    {
        SetError (1);
        return 0;
    }
    // A short write marks the body failed.
    if (pBody->Write (pData, nSize) < nSize)
    {
        pBody->m_nError = 1;
        return 0;
    }
    return 1;
}

int CZorBaseOutputStream::WriteInt32 (INT32 nValue)
{
    UINT32 u = static_cast<UINT32> (nValue);
    BYTE b[4] = {static_cast<BYTE> (u), static_cast<BYTE> (u >> 8), static_cast<BYTE> (u >> 16),
                 static_cast<BYTE> (u >> 24)};
    return WriteBytes (b, 4);
}
