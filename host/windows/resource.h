#pragma once

// Resource identifiers of tavrel.exe.

#define IDI_APP_ICON 101
