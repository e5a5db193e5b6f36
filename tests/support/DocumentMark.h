// The XML reader's count of open documents and its arena position at one moment, so that a
// test can check later that every document opened since has been closed again.
#pragma once

#include "core/XmlNode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorl::test
{

class DocumentMark
{
public:
    DocumentMark() { Reset(); }

    // Takes the mark now.
    void Reset()
    {
        m_openFiles = XmlNode::GetNumOpenFiles();
        m_arena = XmlNode::GetAllocPosition();
    }

    // The documents open at the mark.
    unsigned OpenFiles() const { return m_openFiles; }

    // As many documents open as at the mark, and the arena back at it.
    ::testing::AssertionResult Balanced() const
    {
        if (XmlNode::GetNumOpenFiles() != m_openFiles)
            return ::testing::AssertionFailure()
                   << XmlNode::GetNumOpenFiles() << " documents open, expected " << m_openFiles;
        if (XmlNode::GetAllocPosition() != m_arena)
            return ::testing::AssertionFailure() << "the arena did not fall back to its mark";
        return ::testing::AssertionSuccess();
    }

private:
    unsigned m_openFiles = 0;
    std::uint32_t m_arena = 0;
};

} // namespace quorl::test
