// The autoplay's durable ledger: what a file says after each kind of record, the damage it refuses, the unfinished
// last line a kill leaves (cut off), and which stored balances it admits with a step left open.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/lib/AutoplayLedger.h"
#include "support/TempDir.h"

namespace {

// Drives a ledger that writes a text line for each accepted record and replays those lines when it
// is opened again. The tests work on one file in a temporary folder of their own, either through
// the ledger's calls or by putting raw text there first with write(), and compare the exact bytes
// with read(). A step is a begin closed by done or dropped, and a match may end only between
// steps.
class AutoplayLedgerTest : public ::testing::Test {
protected:
    std::string path() const { return m_dir.file("ledger.txt"); }
    // The stream is a temporary, so it is flushed and closed before the statement ends and the
    // ledger opens a complete file. Binary mode keeps the newlines byte for byte.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(path(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    glamora::test::TempDir m_dir;
};

TEST_F(AutoplayLedgerTest, WhatItWritesReadsBackTheSame) {
    {
        std::string error;
        // The block ends this ledger's life with match 2's step still open, so the second open
        // below has only the file to go by.
        auto ledger = AutoplayLedger::open(path(), error);
        ASSERT_TRUE(ledger) << error;
        EXPECT_FALSE(ledger->started());
        ASSERT_TRUE(ledger->start(2000));
        ASSERT_TRUE(ledger->begin({false, 1750, "Concert"}));
        ASSERT_TRUE(ledger->done());
        ASSERT_TRUE(ledger->begin({true, 80, "match 1"}));
        ASSERT_TRUE(ledger->done());
        ASSERT_TRUE(ledger->matchEnded());
        ASSERT_TRUE(ledger->begin({true, 250, "match 2"}));
        // 2000 - 1750 + 80 = 330: the open reward of 250 is not counted until it is done.
        EXPECT_EQ(ledger->balance(), 330);
    }
    EXPECT_EQ(read(), "start 2000\nbegin spend 1750 Concert\ndone\nbegin reward 80 match 1\ndone\nmatch 1\n"
                      "begin reward 250 match 2\n");
    std::string error;
    auto again = AutoplayLedger::open(path(), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->startGems(), 2000);
    EXPECT_EQ(again->spends(), 1750);
    EXPECT_EQ(again->rewards(), 80);
    EXPECT_EQ(again->matches(), 1);
    ASSERT_TRUE(again->openStep());
    EXPECT_EQ(again->openStep()->delta(), 250);
    EXPECT_EQ(again->openStep()->what, "match 2");
    // A kill around the reward's commit: the store has it or has not, and nothing else.
    EXPECT_TRUE(again->admits(330));
    // 330 + 250 = 580 is the balance with the open step in the store; 410, which is 330 + 80, fits
    // neither side.
    EXPECT_TRUE(again->admits(580));
    EXPECT_FALSE(again->admits(410));
    // Dropping closes the step without its amount, so 580 is no longer explained and 330 stands.
    ASSERT_TRUE(again->dropped());
    EXPECT_FALSE(again->admits(580));
    EXPECT_EQ(again->balance(), 330);
}

TEST_F(AutoplayLedgerTest, AnUnfinishedLastLineIsCutOff) {
    // The last line has no newline, which marks it as unfinished. The finished spend before it
    // still counts, so the balance is 2000 - 1750 = 250.
    write("start 2000\nbegin spend 1750 Concert\ndone\nbegin rew");
    std::string error;
    auto ledger = AutoplayLedger::open(path(), error);
    ASSERT_TRUE(ledger) << error;
    EXPECT_FALSE(ledger->openStep());
    EXPECT_EQ(ledger->balance(), 250);
    EXPECT_EQ(read(), "start 2000\nbegin spend 1750 Concert\ndone\n");
    ASSERT_TRUE(ledger->begin({true, 80, "match 1"}));
    EXPECT_EQ(read(), "start 2000\nbegin spend 1750 Concert\ndone\nbegin reward 80 match 1\n");
}

TEST_F(AutoplayLedgerTest, ADamagedLedgerIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Lines count from 1. Each text goes wrong on its last line, so the number also shows that the
    // lines before it were accepted.
    const Case cases[] = {
        {"begin spend 5 Party\n", "line 1: \"begin spend 5 Party\""},      // nothing started
        {"start 2000\nstart 10\n", "line 2"},                              // started twice
        {"start 2000\ndone\n", "line 2"},                                  // nothing open
        {"start 2000\nbegin spend 5 A\nbegin spend 6 B\n", "line 3"},     // two open
        {"start 2000\nbegin spend -5 A\n", "line 2"},                      // a negative amount
        {"start 2000\nbegin gift 5 A\n", "line 2"},                        // neither spend nor reward
        {"start lots\n", "line 1"},
        {"start 2000\nmatch 2\n", "line 2"},                               // out of turn
        {"start 2000\nbegin reward 80 match 1\nmatch 1\n", "line 3"},     // a match ended with a step open
        {"start 2000\n\n", "line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(c.text);
        std::string error;
        EXPECT_FALSE(AutoplayLedger::open(path(), error));
        EXPECT_NE(error.find("is damaged at " + std::string(c.says)), std::string::npos) << error;
        EXPECT_EQ(read(), c.text);  // left as it was
    }
}

TEST_F(AutoplayLedgerTest, OutOfOrderWritesAreRefusedAndNotWritten) {
    std::string error;
    auto ledger = AutoplayLedger::open(path(), error);
    ASSERT_TRUE(ledger) << error;
    EXPECT_FALSE(ledger->done());  // not started
    // A refusal does not spoil the ledger: start is still taken after the first one, and the
    // second leaves its reason in error().
    ASSERT_TRUE(ledger->start(10));
    EXPECT_FALSE(ledger->done());
    EXPECT_NE(ledger->error().find("\"done\" does not follow"), std::string::npos) << ledger->error();
    EXPECT_EQ(read(), "start 10\n");
}

TEST_F(AutoplayLedgerTest, AFolderThatCannotHoldItSaysWhy) {
    std::string error;
    // Nothing creates the folder "missing", so the file has nowhere to go and open must return
    // nothing, with a reason.
    EXPECT_FALSE(AutoplayLedger::open(m_dir.file("missing/ledger.txt"), error));
    EXPECT_NE(error.find("cannot open the ledger"), std::string::npos) << error;
}

}  // namespace
