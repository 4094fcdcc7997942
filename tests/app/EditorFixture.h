// The main window started and settled, with the record editor's query and pages at hand: the base of
// the editor tests.
#pragma once

#include "AppFixture.h"

#include "UInputPages.h"

namespace qvtest {

class EditorFixture : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        settle();
        qv::takeMsgLog();
        qv::takeNoticeLog();
        qv::IsShowMsgSort = false;
    }
    qv::db::Dataset &q() { return qv::DM->QryViewClient; }
    qv::TInputPages &pages() { return *qv::Fmain->FInputPages; }
};

} // namespace qvtest
