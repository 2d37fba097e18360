// rom_map.vh: where each stage of coef.mem starts; written by tapmem --map
// `include it inside a module.

localparam integer ROM_MAP_STAGE_COUNT = 3;
localparam integer ROM_MAP_WORDS = 32;
localparam integer ROM_MAP_DEPTH = 32;
localparam integer ROM_MAP_WIDTH = 12;
localparam integer ROM_MAP_ADDR_WIDTH = 5;

// stage 1: Half Band, header on line 2
localparam integer ROM_MAP_STAGE1_BASE = 0;
localparam integer ROM_MAP_STAGE1_WORDS = 8;
localparam integer ROM_MAP_STAGE1_TYPE = 3;
localparam ROM_MAP_STAGE1_TYPE_NAME = "Half Band";
localparam integer ROM_MAP_STAGE1_FIR_ORDER = 6;
localparam integer ROM_MAP_STAGE1_TAPS = 7;
localparam integer ROM_MAP_STAGE1_COEF_NUM = 4;
localparam real ROM_MAP_STAGE1_GAIN = 1.0;

// stage 2: Half Band, header on line 6
localparam integer ROM_MAP_STAGE2_BASE = 8;
localparam integer ROM_MAP_STAGE2_WORDS = 12;
localparam integer ROM_MAP_STAGE2_TYPE = 3;
localparam ROM_MAP_STAGE2_TYPE_NAME = "Half Band";
localparam integer ROM_MAP_STAGE2_FIR_ORDER = 10;
localparam integer ROM_MAP_STAGE2_TAPS = 11;
localparam integer ROM_MAP_STAGE2_COEF_NUM = 6;
localparam real ROM_MAP_STAGE2_GAIN = 1.0;

// stage 3: Linear Phase, header on line 11
localparam integer ROM_MAP_STAGE3_BASE = 20;
localparam integer ROM_MAP_STAGE3_WORDS = 12;
localparam integer ROM_MAP_STAGE3_TYPE = 1;
localparam ROM_MAP_STAGE3_TYPE_NAME = "Linear Phase";
localparam integer ROM_MAP_STAGE3_FIR_ORDER = 8;
localparam integer ROM_MAP_STAGE3_TAPS = 9;
localparam integer ROM_MAP_STAGE3_COEF_NUM = 5;
localparam real ROM_MAP_STAGE3_GAIN = 1.0;
