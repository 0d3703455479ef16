// Streams: handles on bodies that read or write bytes and keep an error value.
#pragma once

#include "zorvane/zor_ref.h"

class CZBaseStream : public CRefObject
{
public:
    CZBaseStream () : m_nError (0) {}

    // 0 while no error has occurred.
    int m_nError;
};

class CZBaseInputStream : public CZBaseStream
{
public:
    // Bytes actually read, at most nSize.
    virtual size_t Read (void* pBuffer, size_t nSize) = 0;
};

class CZBaseOutputStream : public CZBaseStream
{
public:
    // Bytes actually written, at most nSize.
    virtual size_t Write (const void* pData, size_t nSize) = 0;
};

// Reads a caller's buffer, which must outlive the stream; never reads past it.
class CZMemoryInputStream : public CZBaseInputStream
{
public:
    CZMemoryInputStream (const void* pData, size_t nSize);
    size_t Read (void* pBuffer, size_t nSize) override;

private:
    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPos;
};

// Collects what is written, from the framework's memory.
class CZMemoryOutputStream : public CZBaseOutputStream
{
public:
    CZMemoryOutputStream ();
    ~CZMemoryOutputStream () override;
    size_t Write (const void* pData, size_t nSize) override;

    const BYTE* GetData () const { return m_pData; }
    size_t GetSize () const { return m_nSize; }

private:
    BYTE* m_pData;
    size_t m_nSize;
    size_t m_nCapacity;
};

class CZorBaseStream : public CZorRefObject
{
public:
    CZorBaseStream () {}
    CZBaseStream* GetStreamBody () const;
    void SetError (int nError);

protected:
    explicit CZorBaseStream (CZBaseStream* pBody) : CZorRefObject (pBody) {}
};

// 1 when the stream has no body or its body has failed.
int IsStreamFailed (const CZorBaseStream& stream);

class CZorBaseInputStream : public CZorBaseStream
{
public:
    CZorBaseInputStream () {}
    // Adopts the body's first reference.
    explicit CZorBaseInputStream (CZBaseInputStream* pBody) : CZorBaseStream (pBody) {}

    // Reads exactly nSize bytes or fails the stream; 1 when all were read.
    int ReadBytes (void* pBuffer, size_t nSize);
    // As many as the body gives, at most nSize; a short read fails the stream.
    size_t ReadSome (void* pBuffer, size_t nSize);
    int ReadInt32 (INT32* pnValue);
};

class CZorBaseOutputStream : public CZorBaseStream
{
public:
    CZorBaseOutputStream () {}
    explicit CZorBaseOutputStream (CZBaseOutputStream* pBody) : CZorBaseStream (pBody) {}

    // Writes all nSize bytes or fails the stream; 1 when all were written.
    int WriteBytes (const void* pData, size_t nSize);
    int WriteInt32 (INT32 nValue);
};
