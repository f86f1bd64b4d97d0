// The numbers of the 校验和 page's dialog and controls, shared by the DLL's resource script, the
// page's code and the tests that drive the page as a user would.
#pragma once

#define SW_PAGE_DIALOG 100
#define SW_PAGE_LIST 1001
#define SW_PAGE_PROGRESS 1002
#define SW_PAGE_PROGRESS_TEXT 1003
#define SW_PAGE_COMPARE_LABEL 1004
#define SW_PAGE_COMPARE 1005
#define SW_PAGE_STATUS 1006
#define SW_PAGE_COPY 1007
#define SW_PAGE_SAVE 1008
#define SW_PAGE_ALGORITHMS 1009
#define SW_PAGE_FOLDERS 1010
#define SW_PAGE_FAILURE 1011

// The menu of the algorithms: the item of a row is this plus the row's DigestAlgorithm value.
#define SW_PAGE_ALGORITHM_ITEM 2000
