#pragma once

#ifdef TSSSO_BUILDING_LIBRARY
#define TSSSO_API __declspec(dllexport)
#else
#define TSSSO_API __declspec(dllimport)
#endif
