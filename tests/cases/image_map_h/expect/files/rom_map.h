/* rom_map.h: where each stage of coef.mem starts; written by tapmem --map */
#ifndef ROM_MAP_H
#define ROM_MAP_H

#define ROM_MAP_STAGE_COUNT 3
#define ROM_MAP_WORDS 32
#define ROM_MAP_DEPTH 32
#define ROM_MAP_WIDTH 12
#define ROM_MAP_ADDR_WIDTH 5

/* stage 1: Half Band, header on line 2 */
#define ROM_MAP_STAGE1_BASE 0
#define ROM_MAP_STAGE1_WORDS 8
#define ROM_MAP_STAGE1_TYPE 3
#define ROM_MAP_STAGE1_TYPE_NAME "Half Band"
#define ROM_MAP_STAGE1_FIR_ORDER 6
#define ROM_MAP_STAGE1_TAPS 7
#define ROM_MAP_STAGE1_COEF_NUM 4
#define ROM_MAP_STAGE1_GAIN 1.0

/* stage 2: Half Band, header on line 6 */
#define ROM_MAP_STAGE2_BASE 8
#define ROM_MAP_STAGE2_WORDS 12
#define ROM_MAP_STAGE2_TYPE 3
#define ROM_MAP_STAGE2_TYPE_NAME "Half Band"
#define ROM_MAP_STAGE2_FIR_ORDER 10
#define ROM_MAP_STAGE2_TAPS 11
#define ROM_MAP_STAGE2_COEF_NUM 6
#define ROM_MAP_STAGE2_GAIN 1.0

/* stage 3: Linear Phase, header on line 11 */
#define ROM_MAP_STAGE3_BASE 20
#define ROM_MAP_STAGE3_WORDS 12
#define ROM_MAP_STAGE3_TYPE 1
#define ROM_MAP_STAGE3_TYPE_NAME "Linear Phase"
#define ROM_MAP_STAGE3_FIR_ORDER 8
#define ROM_MAP_STAGE3_TAPS 9
#define ROM_MAP_STAGE3_COEF_NUM 5
#define ROM_MAP_STAGE3_GAIN 1.0

#endif /* ROM_MAP_H */
