-- rom_map.vhd: where each stage of coef.mem starts; written by tapmem --map
package rom_map is
  constant ROM_MAP_STAGE_COUNT : natural := 3;
  constant ROM_MAP_WORDS : natural := 32;
  constant ROM_MAP_DEPTH : natural := 32;
  constant ROM_MAP_WIDTH : natural := 12;
  constant ROM_MAP_ADDR_WIDTH : natural := 5;

  -- stage 1: Half Band, header on line 2
  constant ROM_MAP_STAGE1_BASE : natural := 0;
  constant ROM_MAP_STAGE1_WORDS : natural := 8;
  constant ROM_MAP_STAGE1_TYPE : natural := 3;
  constant ROM_MAP_STAGE1_TYPE_NAME : string := "Half Band";
  constant ROM_MAP_STAGE1_FIR_ORDER : natural := 6;
  constant ROM_MAP_STAGE1_TAPS : natural := 7;
  constant ROM_MAP_STAGE1_COEF_NUM : natural := 4;
  constant ROM_MAP_STAGE1_GAIN : real := 1.0;

  -- stage 2: Half Band, header on line 6
  constant ROM_MAP_STAGE2_BASE : natural := 8;
  constant ROM_MAP_STAGE2_WORDS : natural := 12;
  constant ROM_MAP_STAGE2_TYPE : natural := 3;
  constant ROM_MAP_STAGE2_TYPE_NAME : string := "Half Band";
  constant ROM_MAP_STAGE2_FIR_ORDER : natural := 10;
  constant ROM_MAP_STAGE2_TAPS : natural := 11;
  constant ROM_MAP_STAGE2_COEF_NUM : natural := 6;
  constant ROM_MAP_STAGE2_GAIN : real := 1.0;

  -- stage 3: Linear Phase, header on line 11
  constant ROM_MAP_STAGE3_BASE : natural := 20;
  constant ROM_MAP_STAGE3_WORDS : natural := 12;
  constant ROM_MAP_STAGE3_TYPE : natural := 1;
  constant ROM_MAP_STAGE3_TYPE_NAME : string := "Linear Phase";
  constant ROM_MAP_STAGE3_FIR_ORDER : natural := 8;
  constant ROM_MAP_STAGE3_TAPS : natural := 9;
  constant ROM_MAP_STAGE3_COEF_NUM : natural := 5;
  constant ROM_MAP_STAGE3_GAIN : real := 1.0;

  -- the stages' bases and word counts, indexed by stage number
  type ROM_MAP_STAGE_ARRAY is array (1 to ROM_MAP_STAGE_COUNT) of natural;
  constant ROM_MAP_BASES : ROM_MAP_STAGE_ARRAY := (1 => 0, 2 => 8, 3 => 20);
  constant ROM_MAP_STAGE_WORDS : ROM_MAP_STAGE_ARRAY := (1 => 8, 2 => 12, 3 => 12);
end package rom_map;
