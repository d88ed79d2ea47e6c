// The call chain of one measurement through a table of the thirteen
// functions, into out[0..12], in the order a host makes the calls.
//
// chain.mjs imports this file once per table (a query string makes each a
// module of its own), so that each chain keeps its own call feedback in V8,
// as an application that uses one table does: one function shared by
// several tables would see several targets at each call and time V8's
// generic call path instead of the tables.
export function chainOf(f) {
    return (sex, age, heightCm, weight, z, hydration, out) => {
        const height = f.getHeight(heightCm);
        const bmi = f.getBMI(weight, height);
        const fat = f.getBFR(sex, bmi, z, age);
        const water = f.getVWC(sex, bmi, z, age);
        const muscle = f.getROM(sex, weight, height, age, z);
        const bone = f.getBM(sex, 0.0, height, age, z, weight);
        out[0] = height;
        out[1] = bmi;
        out[2] = fat;
        out[3] = f.getSFR(sex, age, fat);
        out[4] = water;
        out[5] = f.getVWCOFPC(weight, (weight * fat) / 100.0, hydration);
        out[6] = muscle;
        out[7] = f.getROSM(age, sex, muscle, 0.0);
        out[8] = bone;
        out[9] = f.getPP(fat, water, bone, weight, age, sex);
        out[10] = f.getUVI(sex, weight, height, age, z);
        out[11] = f.getBMR(sex, weight, height, age, z);
        out[12] = f.getBodyAge(age, bmi, sex);
    };
}
